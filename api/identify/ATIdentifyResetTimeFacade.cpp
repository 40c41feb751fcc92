#include "api/identify/ATIdentifyResetTimeFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyResetTimeFacade::resetTimeidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyResetTimeResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyResetTimeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyResetTimeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyResetTimeResult::className);
    send(Method::post, "/identify/resetTime", std::move(params), resultClass, std::move(completion));
}
