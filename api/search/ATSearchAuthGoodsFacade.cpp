#include "api/search/ATSearchAuthGoodsFacade.h"

void ATSearchAuthGoodsFacade::authGoodslimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                             std::optional<std::string> keyword,
                                             ATCompletion<ATSearchAuthGoodsResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    params["goodsBrandId"] = goodsBrandId;
    setObject(params, "keyword", keyword);
    request<ATSearchAuthGoodsResult>(Method::post, "/search/authGoods", std::move(params), std::move(completion));
}

void ATSearchAuthGoodsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/search/authGoods", std::move(params), resultClassName<ATSearchAuthGoodsResult>(),
         std::move(completion));
}
