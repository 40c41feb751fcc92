#include "api/users/ATUsersChangePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersChangePasswordFacade::changePasswordconfirmPassword(std::optional<std::string> confirmPassword,
                                                                std::optional<std::string> password,
                                                                std::optional<std::string> oldPassword,
                                                                ATCompletion<ATUsersChangePasswordResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "confirmPassword", confirmPassword);
    setObject(params, "password", password);
    setObject(params, "oldPassword", oldPassword);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersChangePasswordResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersChangePasswordFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersChangePasswordResult::className);
    send(Method::post, "/users/changePassword", std::move(params), resultClass, std::move(completion));
}
