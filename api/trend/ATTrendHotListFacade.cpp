#include "api/trend/ATTrendHotListFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendHotListFacade::hotListtrendHotCategoryId(int32_t trendHotCategoryId, int32_t limit,
                                                     std::optional<std::string> lastId,
                                                     ATCompletion<ATTrendHotListResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendHotCategoryId"] = trendHotCategoryId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendHotListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendHotListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendHotListResult::className);
    send(Method::get, "/trend/hotList", std::move(params), resultClass, std::move(completion));
}
