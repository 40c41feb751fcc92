#include "api/goods/ATGoodsDelPossessFacade.h"

void ATGoodsDelPossessFacade::delPossessgoodsId(int32_t goodsId,
                                                ATCompletion<ATGoodsDelPossessResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    request<ATGoodsDelPossessResult>(Method::post, "/goods/delPossess", std::move(params), std::move(completion));
}

void ATGoodsDelPossessFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/delPossess", std::move(params), resultClassName<ATGoodsDelPossessResult>(),
         std::move(completion));
}
