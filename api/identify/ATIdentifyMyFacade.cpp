/*
 * Fetches a page of the member's own identify requests from a limit and an optional lastId.
 */
#include "api/identify/ATIdentifyMyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyMyFacade::ATIdentifyMyFacade()
    : ATMethodFacade({Method::get, "/identify/my", groupResultClassName<ATIdentifyClasses, ATIdentifyMyResult>})
{}

void ATIdentifyMyFacade::mylimit(int32_t limit, std::optional<std::string> lastId,
                                 ATCompletion<ATIdentifyMyResult> completion)
{
    // No user id is passed, so the parameters alone do not say whose requests are meant.
    call<ATIdentifyMyResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
