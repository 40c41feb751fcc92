#include "api/pay/ATPayGetOrderWeixinFacade.h"

void ATPayGetOrderWeixinFacade::getOrderWeixinpayId(int32_t payId,
                                                    ATCompletion<ATPayGetOrderWeixinResult> completion) {
    kit::Json params = kit::Json::object();
    params["payId"] = payId;
    request<ATPayGetOrderWeixinResult>(Method::post, "/pay/getOrderWeixin", std::move(params), std::move(completion));
}

void ATPayGetOrderWeixinFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/pay/getOrderWeixin", std::move(params), resultClassName<ATPayGetOrderWeixinResult>(),
         std::move(completion));
}
