#include "api/users/ATUsersLogoutFacade.h"

void ATUsersLogoutFacade::logoutloginToken(std::optional<std::string> loginToken,
                                           ATCompletion<ATUsersLogoutResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "loginToken", loginToken);
    request<ATUsersLogoutResult>(Method::get, "/users/logout", std::move(params), std::move(completion));
}

void ATUsersLogoutFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/logout", std::move(params), resultClassName<ATUsersLogoutResult>(),
         std::move(completion));
}
