/*
 * Posts a reminder status for one release to /sell/status.
 */
#include "api/sell/ATSellStatusFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellStatusFacade::ATSellStatusFacade()
    : ATMethodFacade({Method::post, "/sell/status", groupResultClassName<ATSellClasses, ATSellStatusResult>})
{}

void ATSellStatusFacade::statusstatus(int32_t status, int32_t sellId, ATCompletion<ATSellStatusResult> completion)
{
    // status comes first and sellId second, both as plain integers.
    call<ATSellStatusResult>({{"status", status}, {"sellId", sellId}}, std::move(completion));
}
