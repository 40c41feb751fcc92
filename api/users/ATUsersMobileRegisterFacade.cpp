#include "api/users/ATUsersMobileRegisterFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersMobileRegisterFacade::mobileRegistersex(int32_t sex, int32_t code,
                                                    std::optional<std::string> socialId,
                                                    std::optional<std::string> userCode,
                                                    std::optional<std::string> icon,
                                                    std::optional<std::string> password,
                                                    std::optional<std::string> userName,
                                                    std::optional<std::string> mobile,
                                                    ATCompletion<ATUsersMobileRegisterResult> completion) {
    kit::Json params = kit::Json::object();
    params["sex"] = sex;
    params["code"] = code;
    setObject(params, "socialId", socialId);
    setObject(params, "userCode", userCode);
    setObject(params, "icon", icon);
    setObject(params, "password", password);
    setObject(params, "userName", userName);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersMobileRegisterResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersMobileRegisterFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersMobileRegisterResult::className);
    send(Method::post, "/users/mobileRegister", std::move(params), resultClass, std::move(completion));
}
