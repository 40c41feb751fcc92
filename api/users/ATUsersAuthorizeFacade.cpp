#include "api/users/ATUsersAuthorizeFacade.h"

void ATUsersAuthorizeFacade::authorizeexpire(int32_t expire, std::optional<std::string> refreshToken,
                                             std::optional<std::string> type,
                                             std::optional<std::string> accessToken,
                                             std::optional<std::string> openId,
                                             ATCompletion<ATUsersAuthorizeResult> completion) {
    kit::Json params = kit::Json::object();
    params["expire"] = expire;
    setObject(params, "refreshToken", refreshToken);
    setObject(params, "type", type);
    setObject(params, "accessToken", accessToken);
    setObject(params, "openId", openId);
    request<ATUsersAuthorizeResult>(Method::post, "/users/authorize", std::move(params), std::move(completion));
}

void ATUsersAuthorizeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/authorize", std::move(params), resultClassName<ATUsersAuthorizeResult>(),
         std::move(completion));
}
