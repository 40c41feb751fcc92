#include "api/trend/ATTrendAddFavFacade.h"

void ATTrendAddFavFacade::addFavtrendId(int32_t trendId, ATCompletion<ATTrendAddFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    request<ATTrendAddFavResult>(Method::get, "/trend/addFav", std::move(params), std::move(completion));
}

void ATTrendAddFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/addFav", std::move(params), resultClassName<ATTrendAddFavResult>(),
         std::move(completion));
}
