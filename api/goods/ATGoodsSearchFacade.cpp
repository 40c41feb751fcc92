#include "api/goods/ATGoodsSearchFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                      std::optional<std::string> title,
                                      ATCompletion<ATGoodsSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    params["goodsBrandId"] = goodsBrandId;
    setObject(params, "title", title);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsSearchResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsSearchResult::className);
    send(Method::post, "/goods/search", std::move(params), resultClass, std::move(completion));
}
