#include "api/goods/ATGoodsAddReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsAddReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsAddReplyResult::className);
    send(Method::post, "/goods/addReply", std::move(params), resultClass, std::move(completion));
}
