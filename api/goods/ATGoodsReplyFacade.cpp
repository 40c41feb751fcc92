#include "api/goods/ATGoodsReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsReplyFacade::replylimit(int32_t limit, int32_t goodsId, int32_t scoreId,
                                    std::optional<std::string> lastId,
                                    ATCompletion<ATGoodsReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsReplyResult::className);
    send(Method::get, "/goods/reply", std::move(params), resultClass, std::move(completion));
}
