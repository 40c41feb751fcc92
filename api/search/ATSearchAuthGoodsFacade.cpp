#include "api/search/ATSearchAuthGoodsFacade.h"

#include "api/search/ATSearchClasses.h"

void ATSearchAuthGoodsFacade::authGoodslimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                             std::optional<std::string> keyword,
                                             ATCompletion<ATSearchAuthGoodsResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    params["goodsBrandId"] = goodsBrandId;
    setObject(params, "keyword", keyword);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSearchAuthGoodsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSearchAuthGoodsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSearchClasses::registered(ATSearchAuthGoodsResult::className);
    send(Method::post, "/search/authGoods", std::move(params), resultClass, std::move(completion));
}
