#include "api/users/ATUsersAuthorizeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAuthorizeFacade::ATUsersAuthorizeFacade()
    : ATMethodFacade(
          {Method::post, "/users/authorize", groupResultClassName<ATUsersAccountClasses, ATUsersAuthorizeResult>})
{}

void ATUsersAuthorizeFacade::authorizeexpire(int32_t expire, std::optional<std::string> refreshToken,
                                             std::optional<std::string> type, std::optional<std::string> accessToken,
                                             std::optional<std::string> openId,
                                             ATCompletion<ATUsersAuthorizeResult> completion)
{
    kit::Json params = kit::Json::object();
    params["expire"] = expire;
    setObject(params, "refreshToken", refreshToken);
    setObject(params, "type", type);
    setObject(params, "accessToken", accessToken);
    setObject(params, "openId", openId);
    call<ATUsersAuthorizeResult>(std::move(params), std::move(completion));
}
