#include "api/identify/ATIdentifyLightFacade.h"

void ATIdentifyLightFacade::lightidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                 ATCompletion<ATIdentifyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    request<ATIdentifyLightResult>(Method::post, "/identify/light", std::move(params), std::move(completion));
}

void ATIdentifyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/light", std::move(params), resultClassName<ATIdentifyLightResult>(),
         std::move(completion));
}
