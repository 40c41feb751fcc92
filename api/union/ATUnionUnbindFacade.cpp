#include "api/union/ATUnionUnbindFacade.h"

void ATUnionUnbindFacade::unbindunionId(int32_t unionId, ATCompletion<ATUnionUnbindResult> completion) {
    kit::Json params = kit::Json::object();
    params["unionId"] = unionId;
    request<ATUnionUnbindResult>(Method::post, "/union/unbind", std::move(params), std::move(completion));
}

void ATUnionUnbindFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/union/unbind", std::move(params), resultClassName<ATUnionUnbindResult>(),
         std::move(completion));
}
