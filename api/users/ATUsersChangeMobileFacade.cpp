#include "api/users/ATUsersChangeMobileFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersChangeMobileFacade::changeMobilecode(int32_t code, std::optional<std::string> password,
                                                 std::optional<std::string> mobile,
                                                 ATCompletion<ATUsersChangeMobileResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersChangeMobileResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersChangeMobileFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersChangeMobileResult::className);
    send(Method::post, "/users/changeMobile", std::move(params), resultClass, std::move(completion));
}
