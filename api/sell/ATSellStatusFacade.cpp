#include "api/sell/ATSellStatusFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellStatusFacade::ATSellStatusFacade()
    : ATMethodFacade({Method::post, "/sell/status", groupResultClassName<ATSellClasses, ATSellStatusResult>})
{}

void ATSellStatusFacade::statusstatus(int32_t status, int32_t sellId, ATCompletion<ATSellStatusResult> completion)
{
    kit::Json params = kit::Json::object();
    params["status"] = status;
    params["sellId"] = sellId;
    call<ATSellStatusResult>(std::move(params), std::move(completion));
}
