/*
 * Fetches the logged-in member's profile with no parameters, so no userId is passed.
 */
#include "api/users/ATUsersMyFacade.h"

ATUsersMyFacade::ATUsersMyFacade() : ATMethodFacade({Method::get, "/users/my", resultClassName<ATUsersMyResult>}) {}

void ATUsersMyFacade::myCompletion(ATCompletion<ATUsersMyResult> completion)
{
    call<ATUsersMyResult>(kit::Json::object(), std::move(completion));
}
