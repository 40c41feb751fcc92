#include "api/users/ATUsersChangeMobileFacade.h"

void ATUsersChangeMobileFacade::changeMobilecode(int32_t code, std::optional<std::string> password,
                                                 std::optional<std::string> mobile,
                                                 ATCompletion<ATUsersChangeMobileResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    request<ATUsersChangeMobileResult>(Method::post, "/users/changeMobile", std::move(params), std::move(completion));
}

void ATUsersChangeMobileFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/changeMobile", std::move(params), resultClassName<ATUsersChangeMobileResult>(),
         std::move(completion));
}
