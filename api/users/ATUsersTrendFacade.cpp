/*
 * Requests one page of a member's trends.
 */
#include "api/users/ATUsersTrendFacade.h"

ATUsersTrendFacade::ATUsersTrendFacade()
    : ATMethodFacade({Method::get, "/users/trend", resultClassName<ATUsersTrendResult>})
{}

void ATUsersTrendFacade::trendlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                    ATCompletion<ATUsersTrendResult> completion)
{
    // The limit and userId are in each request; lastId is added when the caller has one.
    call<ATUsersTrendResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId),
                             std::move(completion));
}
