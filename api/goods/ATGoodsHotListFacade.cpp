#include "api/goods/ATGoodsHotListFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsHotListFacade::hotListlimit(int32_t limit, std::optional<std::string> lastId,
                                        ATCompletion<ATGoodsHotListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsHotListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsHotListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsHotListResult::className);
    send(Method::get, "/goods/hotList", std::move(params), resultClass, std::move(completion));
}
