#include "api/union/ATUnionBindFacade.h"

#include "api/union/ATUnionClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUnionBindResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUnionBindFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUnionClasses::registered(ATUnionBindResult::className);
    send(Method::post, "/union/bind", std::move(params), resultClass, std::move(completion));
}
