#include "api/goods/ATGoodsDelScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsDelScoreFacade::delScoregoodsId(int32_t goodsId, int32_t scoreId,
                                            ATCompletion<ATGoodsDelScoreResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsDelScoreResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsDelScoreFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsDelScoreResult::className);
    send(Method::post, "/goods/delScore", std::move(params), resultClass, std::move(completion));
}
