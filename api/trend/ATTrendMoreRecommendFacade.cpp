#include "api/trend/ATTrendMoreRecommendFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendMoreRecommendFacade::moreRecommendtrendId(int32_t trendId, int32_t page,
                                                      std::optional<std::string> lastId,
                                                      ATCompletion<ATTrendMoreRecommendResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    params["page"] = page;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendMoreRecommendResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendMoreRecommendFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendMoreRecommendResult::className);
    send(Method::get, "/trend/moreRecommend", std::move(params), resultClass, std::move(completion));
}
