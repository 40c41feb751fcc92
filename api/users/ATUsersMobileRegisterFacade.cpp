/*
 * Posts a registration, combining two required numbers with six optional strings in one parameter
 * object.
 */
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
    // After the starting object, arguments alternate between key and value; a new field needs
    // both, placed together. The keys match the parameter names, so sex 1 and code 1234 go out as
    // numbers under those keys.
    call<ATUsersMobileRegisterResult>(withObjects({{"sex", sex}, {"code", code}}, "socialId", socialId, "userCode",
                                                  userCode, "icon", icon, "password", password, "userName", userName,
                                                  "mobile", mobile),
                                      std::move(completion));
}
