/*
 * Posts a member id to ask for the private chat relations; the answer arrives through the moved
 * completion.
 */
#include "api/users/ATUsersIsImFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersIsImFacade::ATUsersIsImFacade()
    : ATMethodFacade({Method::post, "/users/isIm", groupResultClassName<ATUsersAccountClasses, ATUsersIsImResult>})
{}

void ATUsersIsImFacade::isImuserId(int32_t userId, ATCompletion<ATUsersIsImResult> completion)
{
    call<ATUsersIsImResult>({{"userId", userId}}, std::move(completion));
}
