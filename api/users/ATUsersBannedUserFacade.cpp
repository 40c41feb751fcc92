/*
 * Binds the ban request to its path and result class, then sends a time and a member id.
 */
#include "api/users/ATUsersBannedUserFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersBannedUserFacade::ATUsersBannedUserFacade()
    : ATMethodFacade(
          {Method::post, "/users/bannedUser", groupResultClassName<ATUsersAccountClasses, ATUsersBannedUserResult>})
{}

void ATUsersBannedUserFacade::bannedUserbannedTime(int32_t bannedTime, int32_t userId,
                                                   ATCompletion<ATUsersBannedUserResult> completion)
{
    // The time comes before the member, and both are int32_t, so swapped arguments would compile
    // unnoticed.
    call<ATUsersBannedUserResult>({{"bannedTime", bannedTime}, {"userId", userId}}, std::move(completion));
}
