#include "api/users/ATUsersAuthorizeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAuthorizeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAuthorizeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAuthorizeResult::className);
    send(Method::post, "/users/authorize", std::move(params), resultClass, std::move(completion));
}
