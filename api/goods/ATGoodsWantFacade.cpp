#include "api/goods/ATGoodsWantFacade.h"

void ATGoodsWantFacade::wantgoodsId(int32_t goodsId, ATCompletion<ATGoodsWantResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    request<ATGoodsWantResult>(Method::post, "/goods/want", std::move(params), std::move(completion));
}

void ATGoodsWantFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/want", std::move(params), resultClassName<ATGoodsWantResult>(),
         std::move(completion));
}
