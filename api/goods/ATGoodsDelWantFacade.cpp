#include "api/goods/ATGoodsDelWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsDelWantFacade::delWantgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelWantResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsDelWantResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsDelWantFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsDelWantResult::className);
    send(Method::post, "/goods/delWant", std::move(params), resultClass, std::move(completion));
}
