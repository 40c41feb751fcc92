#include "api/union/ATUnionBindFacade.h"

#include "api/union/ATUnionClasses.h"

ATUnionBindFacade::ATUnionBindFacade()
    : ATMethodFacade({Method::post, "/union/bind", groupResultClassName<ATUnionClasses, ATUnionBindResult>})
{}

void ATUnionBindFacade::bindexpire(int32_t expire, std::optional<std::string> refreshToken,
                                   std::optional<std::string> type, std::optional<std::string> accessToken,
                                   std::optional<std::string> openId, ATCompletion<ATUnionBindResult> completion)
{
    kit::Json params = kit::Json::object();
    params["expire"] = expire;
    setObject(params, "refreshToken", refreshToken);
    setObject(params, "type", type);
    setObject(params, "accessToken", accessToken);
    setObject(params, "openId", openId);
    call<ATUnionBindResult>(std::move(params), std::move(completion));
}
