#include "api/goods/ATGoodsWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsWantFacade::wantgoodsId(int32_t goodsId, ATCompletion<ATGoodsWantResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsWantResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsWantFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsWantResult::className);
    send(Method::post, "/goods/want", std::move(params), resultClass, std::move(completion));
}
