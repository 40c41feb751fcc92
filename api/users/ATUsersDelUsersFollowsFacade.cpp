#include "api/users/ATUsersDelUsersFollowsFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersDelUsersFollowsFacade::ATUsersDelUsersFollowsFacade()
    : ATMethodFacade({Method::post, "/users/delUsersFollows",
                      groupResultClassName<ATUsersAccountClasses, ATUsersDelUsersFollowsResult>})
{}

void ATUsersDelUsersFollowsFacade::delUsersFollowsuserId(int32_t userId,
                                                         ATCompletion<ATUsersDelUsersFollowsResult> completion)
{
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    call<ATUsersDelUsersFollowsResult>(std::move(params), std::move(completion));
}
