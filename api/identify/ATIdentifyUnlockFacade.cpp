#include "api/identify/ATIdentifyUnlockFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyUnlockFacade::unlockidentifyId(int32_t identifyId,
                                              ATCompletion<ATIdentifyUnlockResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyUnlockResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyUnlockFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyUnlockResult::className);
    send(Method::post, "/identify/unlock", std::move(params), resultClass, std::move(completion));
}
