#include "api/goods/ATGoodsFollowFacade.h"

#include "api/goods/ATGoodsClasses.h"

void ATGoodsFollowFacade::followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                      ATCompletion<ATGoodsFollowResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATGoodsFollowResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATGoodsFollowFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATGoodsClasses::registered(ATGoodsFollowResult::className);
    send(Method::get, "/goods/follow", std::move(params), resultClass, std::move(completion));
}
