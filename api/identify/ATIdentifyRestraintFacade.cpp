/*
 * Fetches the conditions for asking, a request that takes nothing but a completion.
 */
#include "api/identify/ATIdentifyRestraintFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyRestraintFacade::ATIdentifyRestraintFacade()
    : ATMethodFacade(
          {Method::get, "/identify/restraint", groupResultClassName<ATIdentifyClasses, ATIdentifyRestraintResult>})
{}

void ATIdentifyRestraintFacade::restraintCompletion(ATCompletion<ATIdentifyRestraintResult> completion)
{
    // An explicit empty object keeps the parameters an object even with no pairs to list.
    kit::Json params = kit::Json::object();
    call<ATIdentifyRestraintResult>(std::move(params), std::move(completion));
}
