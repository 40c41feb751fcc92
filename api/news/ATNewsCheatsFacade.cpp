/*
 * Fetches the guides list, with no parameters and so no paging.
 */
#include "api/news/ATNewsCheatsFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsCheatsFacade::ATNewsCheatsFacade()
    : ATMethodFacade({Method::get, "/news/cheats", groupResultClassName<ATNewsClasses, ATNewsCheatsResult>})
{}

void ATNewsCheatsFacade::cheatsCompletion(ATCompletion<ATNewsCheatsResult> completion)
{
    // Built as an object so that the base class still gets named parameters, just none of them.
    kit::Json params = kit::Json::object();
    call<ATNewsCheatsResult>(std::move(params), std::move(completion));
}
