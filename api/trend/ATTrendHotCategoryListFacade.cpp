#include "api/trend/ATTrendHotCategoryListFacade.h"

void ATTrendHotCategoryListFacade::hotCategoryListlimit(int32_t limit, std::optional<std::string> maxId,
                                                        std::optional<std::string> lastId,
                                                        ATCompletion<ATTrendHotCategoryListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "maxId", maxId);
    setObject(params, "lastId", lastId);
    request<ATTrendHotCategoryListResult>(Method::get, "/trend/hotCategoryList", std::move(params), std::move(completion));
}

void ATTrendHotCategoryListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/hotCategoryList", std::move(params), resultClassName<ATTrendHotCategoryListResult>(),
         std::move(completion));
}
