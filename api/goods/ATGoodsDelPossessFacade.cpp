#include "api/goods/ATGoodsDelPossessFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsDelPossessFacade::delPossessgoodsId(int32_t goodsId,
                                                ATCompletion<ATGoodsDelPossessResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsDelPossessResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsDelPossessFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsDelPossessResult::className);
    send(Method::post, "/goods/delPossess", std::move(params), resultClass, std::move(completion));
}
