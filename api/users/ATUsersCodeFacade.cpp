/*
 * Fetches the invite code data with a GET that has no parameters, hence the empty JSON object.
 */
#include "api/users/ATUsersCodeFacade.h"

ATUsersCodeFacade::ATUsersCodeFacade()
    : ATMethodFacade({Method::get, "/users/code", resultClassName<ATUsersCodeResult>})
{}

void ATUsersCodeFacade::codeCompletion(ATCompletion<ATUsersCodeResult> completion)
{
    call<ATUsersCodeResult>(kit::Json::object(), std::move(completion));
}
