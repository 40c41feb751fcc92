#include "api/trend/ATTrendMoreRecommendFacade.h"

void ATTrendMoreRecommendFacade::moreRecommendtrendId(int32_t trendId, int32_t page,
                                                      std::optional<std::string> lastId,
                                                      ATCompletion<ATTrendMoreRecommendResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    params["page"] = page;
    setObject(params, "lastId", lastId);
    request<ATTrendMoreRecommendResult>(Method::get, "/trend/moreRecommend", std::move(params), std::move(completion));
}

void ATTrendMoreRecommendFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/moreRecommend", std::move(params), resultClassName<ATTrendMoreRecommendResult>(),
         std::move(completion));
}
