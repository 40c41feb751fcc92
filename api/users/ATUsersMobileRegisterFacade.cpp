#include "api/users/ATUsersMobileRegisterFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersMobileRegisterFacade::ATUsersMobileRegisterFacade()
    : ATMethodFacade({Method::post, "/users/mobileRegister",
                      groupResultClassName<ATUsersAccountClasses, ATUsersMobileRegisterResult>})
{}

void ATUsersMobileRegisterFacade::mobileRegistersex(
    int32_t sex, int32_t code, std::optional<std::string> socialId, std::optional<std::string> userCode,
    std::optional<std::string> icon, std::optional<std::string> password, std::optional<std::string> userName,
    std::optional<std::string> mobile, ATCompletion<ATUsersMobileRegisterResult> completion)
{
    kit::Json params = kit::Json::object();
    params["sex"] = sex;
    params["code"] = code;
    setObject(params, "socialId", socialId);
    setObject(params, "userCode", userCode);
    setObject(params, "icon", icon);
    setObject(params, "password", password);
    setObject(params, "userName", userName);
    setObject(params, "mobile", mobile);
    call<ATUsersMobileRegisterResult>(std::move(params), std::move(completion));
}
