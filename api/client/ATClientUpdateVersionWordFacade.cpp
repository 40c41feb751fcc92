/*
 * Fetches the version update wording by GET; the constructor names the result class that the
 * answer is decoded into before the completion sees it.
 */
#include "api/client/ATClientUpdateVersionWordFacade.h"

ATClientUpdateVersionWordFacade::ATClientUpdateVersionWordFacade()
    : ATMethodFacade({Method::get, "/client/updateVersionWord", resultClassName<ATClientUpdateVersionWordResult>})
{}

void ATClientUpdateVersionWordFacade::updateVersionWordCompletion(
    ATCompletion<ATClientUpdateVersionWordResult> completion)
{
    kit::Json params = kit::Json::object();
    call<ATClientUpdateVersionWordResult>(std::move(params), std::move(completion));
}
