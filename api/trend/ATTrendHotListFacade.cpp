#include "api/trend/ATTrendHotListFacade.h"

void ATTrendHotListFacade::hotListtrendHotCategoryId(int32_t trendHotCategoryId, int32_t limit,
                                                     std::optional<std::string> lastId,
                                                     ATCompletion<ATTrendHotListResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendHotCategoryId"] = trendHotCategoryId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATTrendHotListResult>(Method::get, "/trend/hotList", std::move(params), std::move(completion));
}

void ATTrendHotListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/hotList", std::move(params), resultClassName<ATTrendHotListResult>(),
         std::move(completion));
}
