#include "api/goods/ATGoodsDelWantFacade.h"

void ATGoodsDelWantFacade::delWantgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelWantResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    request<ATGoodsDelWantResult>(Method::post, "/goods/delWant", std::move(params), std::move(completion));
}

void ATGoodsDelWantFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/delWant", std::move(params), resultClassName<ATGoodsDelWantResult>(),
         std::move(completion));
}
