/*
 * Posts the id of the member to take off the blacklist; that id is the sole parameter, and the
 * completion is moved on to call.
 */
#include "api/users/ATUsersDelRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersDelRestrictionFacade::ATUsersDelRestrictionFacade()
    : ATMethodFacade({Method::post, "/users/delRestriction",
                      groupResultClassName<ATUsersAccountClasses, ATUsersDelRestrictionResult>})
{}

void ATUsersDelRestrictionFacade::delRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersDelRestrictionResult> completion)
{
    call<ATUsersDelRestrictionResult>({{"userId", userId}}, std::move(completion));
}
