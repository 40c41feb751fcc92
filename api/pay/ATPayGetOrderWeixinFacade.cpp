/*
 * Requests a WeChat order by payId, the same parameter as the general order request, but with its
 * own path and result class.
 */
#include "api/pay/ATPayGetOrderWeixinFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayGetOrderWeixinFacade::ATPayGetOrderWeixinFacade()
    : ATMethodFacade(
          {Method::post, "/pay/getOrderWeixin", groupResultClassName<ATPayClasses, ATPayGetOrderWeixinResult>})
{}

void ATPayGetOrderWeixinFacade::getOrderWeixinpayId(int32_t payId, ATCompletion<ATPayGetOrderWeixinResult> completion)
{
    call<ATPayGetOrderWeixinResult>({{"payId", payId}}, std::move(completion));
}
