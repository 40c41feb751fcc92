#include "api/trend/ATTrendLightFacade.h"

void ATTrendLightFacade::lighttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                           ATCompletion<ATTrendLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    request<ATTrendLightResult>(Method::post, "/trend/light", std::move(params), std::move(completion));
}

void ATTrendLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/trend/light", std::move(params), resultClassName<ATTrendLightResult>(),
         std::move(completion));
}
