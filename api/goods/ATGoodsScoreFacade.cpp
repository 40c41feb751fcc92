#include "api/goods/ATGoodsScoreFacade.h"

void ATGoodsScoreFacade::scorescore(int32_t score, int32_t goodsId, std::optional<std::string> content,
                                    ATCompletion<ATGoodsScoreResult> completion) {
    kit::Json params = kit::Json::object();
    params["score"] = score;
    params["goodsId"] = goodsId;
    setObject(params, "content", content);
    request<ATGoodsScoreResult>(Method::post, "/goods/score", std::move(params), std::move(completion));
}

void ATGoodsScoreFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/score", std::move(params), resultClassName<ATGoodsScoreResult>(),
         std::move(completion));
}
