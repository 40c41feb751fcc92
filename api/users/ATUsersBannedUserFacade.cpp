#include "api/users/ATUsersBannedUserFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersBannedUserFacade::ATUsersBannedUserFacade()
    : ATMethodFacade(
          {Method::post, "/users/bannedUser", groupResultClassName<ATUsersAccountClasses, ATUsersBannedUserResult>})
{}

void ATUsersBannedUserFacade::bannedUserbannedTime(int32_t bannedTime, int32_t userId,
                                                   ATCompletion<ATUsersBannedUserResult> completion)
{
    kit::Json params = kit::Json::object();
    params["bannedTime"] = bannedTime;
    params["userId"] = userId;
    call<ATUsersBannedUserResult>(std::move(params), std::move(completion));
}
