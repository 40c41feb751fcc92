#include "api/users/ATUsersTavuLoginFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersTavuLoginFacade::tavuLoginpassword(std::optional<std::string> password,
                                               std::optional<std::string> userName,
                                               ATCompletion<ATUsersTavuLoginResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "userName", userName);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersTavuLoginResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersTavuLoginFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersTavuLoginResult::className);
    send(Method::post, "/users/tavuLogin", std::move(params), resultClass, std::move(completion));
}
