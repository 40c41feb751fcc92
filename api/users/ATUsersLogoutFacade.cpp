#include "api/users/ATUsersLogoutFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersLogoutFacade::logoutloginToken(std::optional<std::string> loginToken,
                                           ATCompletion<ATUsersLogoutResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "loginToken", loginToken);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersLogoutResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersLogoutFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersLogoutResult::className);
    send(Method::get, "/users/logout", std::move(params), resultClass, std::move(completion));
}
