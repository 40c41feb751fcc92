#include "api/goods/ATGoodsSearchFacade.h"

void ATGoodsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                      std::optional<std::string> title,
                                      ATCompletion<ATGoodsSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    params["goodsBrandId"] = goodsBrandId;
    setObject(params, "title", title);
    request<ATGoodsSearchResult>(Method::post, "/goods/search", std::move(params), std::move(completion));
}

void ATGoodsSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/search", std::move(params), resultClassName<ATGoodsSearchResult>(),
         std::move(completion));
}
