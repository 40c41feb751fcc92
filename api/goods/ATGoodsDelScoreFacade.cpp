#include "api/goods/ATGoodsDelScoreFacade.h"

void ATGoodsDelScoreFacade::delScoregoodsId(int32_t goodsId, int32_t scoreId,
                                            ATCompletion<ATGoodsDelScoreResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    request<ATGoodsDelScoreResult>(Method::post, "/goods/delScore", std::move(params), std::move(completion));
}

void ATGoodsDelScoreFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/delScore", std::move(params), resultClassName<ATGoodsDelScoreResult>(),
         std::move(completion));
}
