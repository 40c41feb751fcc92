#include "api/trend/ATTrendDelFacade.h"

void ATTrendDelFacade::deltrendId(int32_t trendId, ATCompletion<ATTrendDelResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    request<ATTrendDelResult>(Method::get, "/trend/del", std::move(params), std::move(completion));
}

void ATTrendDelFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/del", std::move(params), resultClassName<ATTrendDelResult>(),
         std::move(completion));
}
