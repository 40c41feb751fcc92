#include "api/users/ATUsersChangePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersChangePasswordFacade::ATUsersChangePasswordFacade()
    : ATMethodFacade({Method::post, "/users/changePassword",
                      groupResultClassName<ATUsersAccountClasses, ATUsersChangePasswordResult>})
{}

void ATUsersChangePasswordFacade::changePasswordconfirmPassword(std::optional<std::string> confirmPassword,
                                                                std::optional<std::string> password,
                                                                std::optional<std::string> oldPassword,
                                                                ATCompletion<ATUsersChangePasswordResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "confirmPassword", confirmPassword);
    setObject(params, "password", password);
    setObject(params, "oldPassword", oldPassword);
    call<ATUsersChangePasswordResult>(std::move(params), std::move(completion));
}
