/*
 * Requests one page of liked items by GET; type and userId select what is asked for, limit travels
 * with them, and lastId is merged in as an optional.
 */
#include "api/users/ATUsersMyFavFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersMyFavFacade::ATUsersMyFavFacade()
    : ATMethodFacade({Method::get, "/users/myFav", groupResultClassName<ATUsersAccountClasses, ATUsersMyFavResult>})
{}

void ATUsersMyFavFacade::myFavlimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                                    ATCompletion<ATUsersMyFavResult> completion)
{
    call<ATUsersMyFavResult>(withObjects({{"limit", limit}, {"type", type}, {"userId", userId}}, "lastId", lastId),
                             std::move(completion));
}
