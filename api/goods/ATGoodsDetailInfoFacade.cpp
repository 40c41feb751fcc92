#include "api/goods/ATGoodsDetailInfoFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsDetailInfoFacade::detailInfotype(int32_t type, int32_t goodsId, std::optional<std::string> lastId,
                                             ATCompletion<ATGoodsDetailInfoResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["goodsId"] = goodsId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsDetailInfoResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsDetailInfoFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsDetailInfoResult::className);
    send(Method::get, "/goods/detailInfo", std::move(params), resultClass, std::move(completion));
}
