#include "api/trend/ATTrendDetailFacade.h"

void ATTrendDetailFacade::detaillimit(int32_t limit, int32_t trendId, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["trendId"] = trendId;
    setObject(params, "lastId", lastId);
    request<ATTrendDetailResult>(Method::get, "/trend/detail", std::move(params), std::move(completion));
}

void ATTrendDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/detail", std::move(params), resultClassName<ATTrendDetailResult>(),
         std::move(completion));
}
