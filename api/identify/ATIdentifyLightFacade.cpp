#include "api/identify/ATIdentifyLightFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyLightFacade::lightidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                 ATCompletion<ATIdentifyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyLightResult::className);
    send(Method::post, "/identify/light", std::move(params), resultClass, std::move(completion));
}
