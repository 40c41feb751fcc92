/*
 * Sends the logout as a GET with loginToken as an optional parameter; this code clears no local
 * login state itself.
 */
#include "api/users/ATUsersLogoutFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersLogoutFacade::ATUsersLogoutFacade()
    : ATMethodFacade({Method::get, "/users/logout", groupResultClassName<ATUsersAccountClasses, ATUsersLogoutResult>})
{}

void ATUsersLogoutFacade::logoutloginToken(std::optional<std::string> loginToken,
                                           ATCompletion<ATUsersLogoutResult> completion)
{
    call<ATUsersLogoutResult>(withObjects(kit::Json::object(), "loginToken", loginToken), std::move(completion));
}
