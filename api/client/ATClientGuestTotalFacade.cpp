/*
 * Fetches the guest totals by GET with no parameters of its own; call() turns the decoded object
 * into ATClientGuestTotalResult.
 */
#include "api/client/ATClientGuestTotalFacade.h"

ATClientGuestTotalFacade::ATClientGuestTotalFacade()
    : ATMethodFacade({Method::get, "/client/guestTotal", resultClassName<ATClientGuestTotalResult>})
{}

void ATClientGuestTotalFacade::guestTotalCompletion(ATCompletion<ATClientGuestTotalResult> completion)
{
    kit::Json params = kit::Json::object();
    call<ATClientGuestTotalResult>(std::move(params), std::move(completion));
}
