#include "api/pay/ATPayGetOrderWeixinFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayGetOrderWeixinFacade::ATPayGetOrderWeixinFacade()
    : ATMethodFacade(
          {Method::post, "/pay/getOrderWeixin", groupResultClassName<ATPayClasses, ATPayGetOrderWeixinResult>})
{}

void ATPayGetOrderWeixinFacade::getOrderWeixinpayId(int32_t payId, ATCompletion<ATPayGetOrderWeixinResult> completion)
{
    kit::Json params = kit::Json::object();
    params["payId"] = payId;
    call<ATPayGetOrderWeixinResult>(std::move(params), std::move(completion));
}
