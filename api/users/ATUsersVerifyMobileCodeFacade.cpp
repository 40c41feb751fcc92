#include "api/users/ATUsersVerifyMobileCodeFacade.h"

void ATUsersVerifyMobileCodeFacade::verifyMobileCodecode(int32_t code, std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersVerifyMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "mobile", mobile);
    request<ATUsersVerifyMobileCodeResult>(Method::post, "/users/verifyMobileCode", std::move(params), std::move(completion));
}

void ATUsersVerifyMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/verifyMobileCode", std::move(params), resultClassName<ATUsersVerifyMobileCodeResult>(),
         std::move(completion));
}
