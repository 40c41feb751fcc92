/*
 * Builds the paged detail request from two required numbers and an optional lastId, and passes it
 * to the base class for the route set in the constructor.
 */
#include "api/identify/ATIdentifyDetailFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyDetailFacade::ATIdentifyDetailFacade()
    : ATMethodFacade({Method::get, "/identify/detail", groupResultClassName<ATIdentifyClasses, ATIdentifyDetailResult>})
{}

void ATIdentifyDetailFacade::detaillimit(int32_t limit, int32_t identifyId, std::optional<std::string> lastId,
                                         ATCompletion<ATIdentifyDetailResult> completion)
{
    // lastId goes in as a name and an optional value, apart from the braced pairs that are
    // required.
    call<ATIdentifyDetailResult>(withObjects({{"limit", limit}, {"identifyId", identifyId}}, "lastId", lastId),
                                 std::move(completion));
}
