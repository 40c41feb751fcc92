/*
 * Requests one member's page by GET, naming its result through resultClassName rather than the
 * ATUsersAccountClasses group that most neighbouring requests use.
 */
#include "api/users/ATUsersPageFacade.h"

ATUsersPageFacade::ATUsersPageFacade()
    : ATMethodFacade({Method::get, "/users/page", resultClassName<ATUsersPageResult>})
{}

void ATUsersPageFacade::pagelimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                  ATCompletion<ATUsersPageResult> completion)
{
    call<ATUsersPageResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId),
                            std::move(completion));
}
