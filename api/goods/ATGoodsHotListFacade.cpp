#include "api/goods/ATGoodsHotListFacade.h"

void ATGoodsHotListFacade::hotListlimit(int32_t limit, std::optional<std::string> lastId,
                                        ATCompletion<ATGoodsHotListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATGoodsHotListResult>(Method::get, "/goods/hotList", std::move(params), std::move(completion));
}

void ATGoodsHotListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/goods/hotList", std::move(params), resultClassName<ATGoodsHotListResult>(),
         std::move(completion));
}
