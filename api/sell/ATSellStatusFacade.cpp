#include "api/sell/ATSellStatusFacade.h"

void ATSellStatusFacade::statusstatus(int32_t status, int32_t sellId,
                                      ATCompletion<ATSellStatusResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    params["sellId"] = sellId;
    request<ATSellStatusResult>(Method::post, "/sell/status", std::move(params), std::move(completion));
}

void ATSellStatusFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/sell/status", std::move(params), resultClassName<ATSellStatusResult>(),
         std::move(completion));
}
