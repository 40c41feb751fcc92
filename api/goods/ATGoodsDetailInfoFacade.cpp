#include "api/goods/ATGoodsDetailInfoFacade.h"

void ATGoodsDetailInfoFacade::detailInfotype(int32_t type, int32_t goodsId, std::optional<std::string> lastId,
                                             ATCompletion<ATGoodsDetailInfoResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["goodsId"] = goodsId;
    setObject(params, "lastId", lastId);
    request<ATGoodsDetailInfoResult>(Method::get, "/goods/detailInfo", std::move(params), std::move(completion));
}

void ATGoodsDetailInfoFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/goods/detailInfo", std::move(params), resultClassName<ATGoodsDetailInfoResult>(),
         std::move(completion));
}
