#include "api/goods/ATGoodsAddReplyFacade.h"

void ATGoodsAddReplyFacade::addReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                 std::optional<std::string> content,
                                                 std::optional<std::vector<std::string>> atUserIds,
                                                 ATCompletion<ATGoodsAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    request<ATGoodsAddReplyResult>(Method::post, "/goods/addReply", std::move(params), std::move(completion));
}

void ATGoodsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/addReply", std::move(params), resultClassName<ATGoodsAddReplyResult>(),
         std::move(completion));
}
