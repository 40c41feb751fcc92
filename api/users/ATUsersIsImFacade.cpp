#include "api/users/ATUsersIsImFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersIsImFacade::ATUsersIsImFacade()
    : ATMethodFacade({Method::post, "/users/isIm", groupResultClassName<ATUsersAccountClasses, ATUsersIsImResult>})
{}

void ATUsersIsImFacade::isImuserId(int32_t userId, ATCompletion<ATUsersIsImResult> completion)
{
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    call<ATUsersIsImResult>(std::move(params), std::move(completion));
}
