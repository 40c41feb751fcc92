/*
 * Requests one page of followed members by GET, joining the two required numbers with the optional
 * lastId before the parameters and completion go to call.
 */
#include "api/users/ATUsersFollowFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersFollowFacade::ATUsersFollowFacade()
    : ATMethodFacade({Method::get, "/users/follow", groupResultClassName<ATUsersAccountClasses, ATUsersFollowResult>})
{}

void ATUsersFollowFacade::followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                      ATCompletion<ATUsersFollowResult> completion)
{
    call<ATUsersFollowResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId),
                              std::move(completion));
}
