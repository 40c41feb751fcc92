/*
 * Binds the blacklist request to its path and result class, then sends one member id per call.
 */
#include "api/users/ATUsersAddRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddRestrictionFacade::ATUsersAddRestrictionFacade()
    : ATMethodFacade({Method::post, "/users/addRestriction",
                      groupResultClassName<ATUsersAccountClasses, ATUsersAddRestrictionResult>})
{}

void ATUsersAddRestrictionFacade::addRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersAddRestrictionResult> completion)
{
    // The completion is moved into the call, so it must not be used afterwards.
    call<ATUsersAddRestrictionResult>({{"userId", userId}}, std::move(completion));
}
