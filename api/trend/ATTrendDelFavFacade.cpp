#include "api/trend/ATTrendDelFavFacade.h"

void ATTrendDelFavFacade::delFavtrendId(int32_t trendId, ATCompletion<ATTrendDelFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    request<ATTrendDelFavResult>(Method::get, "/trend/delFav", std::move(params), std::move(completion));
}

void ATTrendDelFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/delFav", std::move(params), resultClassName<ATTrendDelFavResult>(),
         std::move(completion));
}
