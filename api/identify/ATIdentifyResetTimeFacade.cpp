#include "api/identify/ATIdentifyResetTimeFacade.h"

void ATIdentifyResetTimeFacade::resetTimeidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyResetTimeResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    request<ATIdentifyResetTimeResult>(Method::post, "/identify/resetTime", std::move(params), std::move(completion));
}

void ATIdentifyResetTimeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/resetTime", std::move(params), resultClassName<ATIdentifyResetTimeResult>(),
         std::move(completion));
}
