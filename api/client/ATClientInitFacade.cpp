/*
 * Requests the configuration document by GET with an empty parameter object, handing the typed
 * result to the completion.
 */
#include "api/client/ATClientInitFacade.h"

ATClientInitFacade::ATClientInitFacade()
    : ATMethodFacade({Method::get, "/client/init", resultClassName<ATClientInitResult>})
{}

void ATClientInitFacade::initCompletion(ATCompletion<ATClientInitResult> completion)
{
    kit::Json params = kit::Json::object();
    call<ATClientInitResult>(std::move(params), std::move(completion));
}
