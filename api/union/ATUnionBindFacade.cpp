#include "api/union/ATUnionBindFacade.h"

void ATUnionBindFacade::bindexpire(int32_t expire, std::optional<std::string> refreshToken,
                                   std::optional<std::string> type, std::optional<std::string> accessToken,
                                   std::optional<std::string> openId,
                                   ATCompletion<ATUnionBindResult> completion) {
    kit::Json params = kit::Json::object();
    params["expire"] = expire;
    setObject(params, "refreshToken", refreshToken);
    setObject(params, "type", type);
    setObject(params, "accessToken", accessToken);
    setObject(params, "openId", openId);
    request<ATUnionBindResult>(Method::post, "/union/bind", std::move(params), std::move(completion));
}

void ATUnionBindFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/union/bind", std::move(params), resultClassName<ATUnionBindResult>(),
         std::move(completion));
}
