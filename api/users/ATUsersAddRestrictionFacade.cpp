#include "api/users/ATUsersAddRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddRestrictionFacade::ATUsersAddRestrictionFacade()
    : ATMethodFacade({Method::post, "/users/addRestriction",
                      groupResultClassName<ATUsersAccountClasses, ATUsersAddRestrictionResult>})
{}

void ATUsersAddRestrictionFacade::addRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersAddRestrictionResult> completion)
{
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    call<ATUsersAddRestrictionResult>(std::move(params), std::move(completion));
}
