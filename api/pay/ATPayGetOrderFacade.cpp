#include "api/pay/ATPayGetOrderFacade.h"

void ATPayGetOrderFacade::getOrderpayId(int32_t payId, ATCompletion<ATPayGetOrderResult> completion) {
    kit::Json params = kit::Json::object();
    params["payId"] = payId;
    request<ATPayGetOrderResult>(Method::post, "/pay/getOrder", std::move(params), std::move(completion));
}

void ATPayGetOrderFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/pay/getOrder", std::move(params), resultClassName<ATPayGetOrderResult>(),
         std::move(completion));
}
