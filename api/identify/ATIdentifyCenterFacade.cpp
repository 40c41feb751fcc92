#include "api/identify/ATIdentifyCenterFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyCenterFacade::centerquestion(int32_t question, int32_t limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATIdentifyCenterResult> completion) {
    kit::Json params = kit::Json::object();
    params["question"] = question;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyCenterResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyCenterFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyCenterResult::className);
    send(Method::get, "/identify/center", std::move(params), resultClass, std::move(completion));
}
