#include "api/goods/ATGoodsMyFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATGoodsMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsMyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsMyResult::className);
    send(Method::get, "/goods/my", std::move(params), resultClass, std::move(completion));
}
