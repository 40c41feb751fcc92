#include "api/goods/ATGoodsReplyFacade.h"

void ATGoodsReplyFacade::replylimit(int32_t limit, int32_t goodsId, int32_t scoreId,
                                    std::optional<std::string> lastId,
                                    ATCompletion<ATGoodsReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    setObject(params, "lastId", lastId);
    request<ATGoodsReplyResult>(Method::get, "/goods/reply", std::move(params), std::move(completion));
}

void ATGoodsReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/goods/reply", std::move(params), resultClassName<ATGoodsReplyResult>(),
         std::move(completion));
}
