#include "api/goods/ATGoodsMyFacade.h"

void ATGoodsMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATGoodsMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATGoodsMyResult>(Method::get, "/goods/my", std::move(params), std::move(completion));
}

void ATGoodsMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/goods/my", std::move(params), resultClassName<ATGoodsMyResult>(),
         std::move(completion));
}
