#include "api/goods/ATGoodsReplyLightFacade.h"

void ATGoodsReplyLightFacade::replyLightscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                     ATCompletion<ATGoodsReplyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    request<ATGoodsReplyLightResult>(Method::post, "/goods/replyLight", std::move(params), std::move(completion));
}

void ATGoodsReplyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/replyLight", std::move(params), resultClassName<ATGoodsReplyLightResult>(),
         std::move(completion));
}
