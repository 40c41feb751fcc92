#include "api/users/ATUsersMobileLoginFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersMobileLoginFacade::mobileLoginpassword(std::optional<std::string> password,
                                                   std::optional<std::string> mobile,
                                                   ATCompletion<ATUsersMobileLoginResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersMobileLoginResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersMobileLoginFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersMobileLoginResult::className);
    send(Method::post, "/users/mobileLogin", std::move(params), resultClass, std::move(completion));
}
