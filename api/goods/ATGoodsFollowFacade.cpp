#include "api/goods/ATGoodsFollowFacade.h"

void ATGoodsFollowFacade::followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                      ATCompletion<ATGoodsFollowResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATGoodsFollowResult>(Method::get, "/goods/follow", std::move(params), std::move(completion));
}

void ATGoodsFollowFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/goods/follow", std::move(params), resultClassName<ATGoodsFollowResult>(),
         std::move(completion));
}
