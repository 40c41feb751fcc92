#include "api/sell/ATSellLightFacade.h"

void ATSellLightFacade::lightsellReplyId(int32_t sellReplyId, int32_t sellId,
                                         ATCompletion<ATSellLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["sellReplyId"] = sellReplyId;
    params["sellId"] = sellId;
    request<ATSellLightResult>(Method::post, "/sell/light", std::move(params), std::move(completion));
}

void ATSellLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/sell/light", std::move(params), resultClassName<ATSellLightResult>(),
         std::move(completion));
}
