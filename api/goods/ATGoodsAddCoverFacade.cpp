#include "api/goods/ATGoodsAddCoverFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsAddCoverFacade::addCovergoodsId(int32_t goodsId, std::optional<std::string> cover,
                                            ATCompletion<ATGoodsAddCoverResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    setObject(params, "cover", cover);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsAddCoverResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsAddCoverFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsAddCoverResult::className);
    send(Method::post, "/goods/addCover", std::move(params), resultClass, std::move(completion));
}
