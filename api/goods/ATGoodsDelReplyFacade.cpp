#include "api/goods/ATGoodsDelReplyFacade.h"

void ATGoodsDelReplyFacade::delReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                 ATCompletion<ATGoodsDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    request<ATGoodsDelReplyResult>(Method::post, "/goods/delReply", std::move(params), std::move(completion));
}

void ATGoodsDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/delReply", std::move(params), resultClassName<ATGoodsDelReplyResult>(),
         std::move(completion));
}
