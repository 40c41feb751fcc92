/*
 * Asks /tag/list for a page of one member's tags, with `limit` and `userId` as fixed parameters
 * and `lastId` as the optional one.
 */
#include "api/tag/ATTagListFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagListFacade::ATTagListFacade()
    : ATMethodFacade({Method::get, "/tag/list", groupResultClassName<ATTagClasses, ATTagListResult>})
{}

void ATTagListFacade::listlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                ATCompletion<ATTagListResult> completion)
{
    call<ATTagListResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId), std::move(completion));
}
