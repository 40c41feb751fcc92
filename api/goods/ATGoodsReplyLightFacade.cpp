#include "api/goods/ATGoodsReplyLightFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsReplyLightFacade::replyLightscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                     ATCompletion<ATGoodsReplyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsReplyLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsReplyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsReplyLightResult::className);
    send(Method::post, "/goods/replyLight", std::move(params), resultClass, std::move(completion));
}
