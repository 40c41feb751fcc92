#include "api/users/ATUsersBindFacade.h"

void ATUsersBindFacade::bindcode(int32_t code, std::optional<std::string> socialId,
                                 std::optional<std::string> mobile,
                                 ATCompletion<ATUsersBindResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    request<ATUsersBindResult>(Method::post, "/users/bind", std::move(params), std::move(completion));
}

void ATUsersBindFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/bind", std::move(params), resultClassName<ATUsersBindResult>(),
         std::move(completion));
}
