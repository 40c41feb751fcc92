#include "api/goods/ATGoodsScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsScoreFacade::scorescore(int32_t score, int32_t goodsId, std::optional<std::string> content,
                                    ATCompletion<ATGoodsScoreResult> completion) {
    kit::Json params = kit::Json::object();
    params["score"] = score;
    params["goodsId"] = goodsId;
    setObject(params, "content", content);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsScoreResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsScoreFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsScoreResult::className);
    send(Method::post, "/goods/score", std::move(params), resultClass, std::move(completion));
}
