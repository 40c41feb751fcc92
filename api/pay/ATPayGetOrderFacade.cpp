/*
 * Requests an order for one coin product, identified by payId, from an endpoint whose result class
 * is fixed at construction.
 */
#include "api/pay/ATPayGetOrderFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayGetOrderFacade::ATPayGetOrderFacade()
    : ATMethodFacade({Method::post, "/pay/getOrder", groupResultClassName<ATPayClasses, ATPayGetOrderResult>})
{}

void ATPayGetOrderFacade::getOrderpayId(int32_t payId, ATCompletion<ATPayGetOrderResult> completion)
{
    call<ATPayGetOrderResult>({{"payId", payId}}, std::move(completion));
}
