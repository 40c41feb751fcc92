#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"

void ATUsersGetRegisterMobileCodeFacade::getRegisterMobileCodemobile(std::optional<std::string> mobile,
                                                                     ATCompletion<ATUsersGetRegisterMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    request<ATUsersGetRegisterMobileCodeResult>(Method::post, "/users/getRegisterMobileCode", std::move(params), std::move(completion));
}

void ATUsersGetRegisterMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/getRegisterMobileCode", std::move(params), resultClassName<ATUsersGetRegisterMobileCodeResult>(),
         std::move(completion));
}
