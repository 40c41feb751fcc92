/*
 * Posts an unfollow for one member id; for example, userId 42 becomes a parameter set with the
 * single pair userId and 42, followed by the moved completion.
 */
#include "api/users/ATUsersDelUsersFollowsFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersDelUsersFollowsFacade::ATUsersDelUsersFollowsFacade()
    : ATMethodFacade({Method::post, "/users/delUsersFollows",
                      groupResultClassName<ATUsersAccountClasses, ATUsersDelUsersFollowsResult>})
{}

void ATUsersDelUsersFollowsFacade::delUsersFollowsuserId(int32_t userId,
                                                         ATCompletion<ATUsersDelUsersFollowsResult> completion)
{
    call<ATUsersDelUsersFollowsResult>({{"userId", userId}}, std::move(completion));
}
