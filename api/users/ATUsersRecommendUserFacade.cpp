/*
 * Requests the recommended members by GET without a limit or lastId, so callers cannot page
 * through them.
 */
#include "api/users/ATUsersRecommendUserFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersRecommendUserFacade::ATUsersRecommendUserFacade()
    : ATMethodFacade({Method::get, "/users/recommendUser",
                      groupResultClassName<ATUsersAccountClasses, ATUsersRecommendUserResult>})
{}

void ATUsersRecommendUserFacade::recommendUserCompletion(ATCompletion<ATUsersRecommendUserResult> completion)
{
    // An explicit empty object, moved into call, stands for no parameters.
    kit::Json params = kit::Json::object();
    call<ATUsersRecommendUserResult>(std::move(params), std::move(completion));
}
