#include "api/users/ATUsersLogoutFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersLogoutFacade::ATUsersLogoutFacade()
    : ATMethodFacade({Method::get, "/users/logout", groupResultClassName<ATUsersAccountClasses, ATUsersLogoutResult>})
{}

void ATUsersLogoutFacade::logoutloginToken(std::optional<std::string> loginToken,
                                           ATCompletion<ATUsersLogoutResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "loginToken", loginToken);
    call<ATUsersLogoutResult>(std::move(params), std::move(completion));
}
