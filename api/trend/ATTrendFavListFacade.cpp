#include "api/trend/ATTrendFavListFacade.h"

void ATTrendFavListFacade::favListtype(int32_t type, int32_t trendId, int32_t limit,
                                       std::optional<std::string> lastId,
                                       ATCompletion<ATTrendFavListResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["trendId"] = trendId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATTrendFavListResult>(Method::get, "/trend/favList", std::move(params), std::move(completion));
}

void ATTrendFavListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/favList", std::move(params), resultClassName<ATTrendFavListResult>(),
         std::move(completion));
}
