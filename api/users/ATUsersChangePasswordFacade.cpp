#include "api/users/ATUsersChangePasswordFacade.h"

void ATUsersChangePasswordFacade::changePasswordconfirmPassword(std::optional<std::string> confirmPassword,
                                                                std::optional<std::string> password,
                                                                std::optional<std::string> oldPassword,
                                                                ATCompletion<ATUsersChangePasswordResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "confirmPassword", confirmPassword);
    setObject(params, "password", password);
    setObject(params, "oldPassword", oldPassword);
    request<ATUsersChangePasswordResult>(Method::post, "/users/changePassword", std::move(params), std::move(completion));
}

void ATUsersChangePasswordFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/changePassword", std::move(params), resultClassName<ATUsersChangePasswordResult>(),
         std::move(completion));
}
