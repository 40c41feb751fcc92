#include "api/notice/ATNoticeFansFacade.h"

void ATNoticeFansFacade::fanslimit(int32_t limit, int32_t lastId, int32_t userId,
                                   ATCompletion<ATNoticeFansResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    params["userId"] = userId;
    request<ATNoticeFansResult>(Method::get, "/notice/fans", std::move(params), std::move(completion));
}

void ATNoticeFansFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/fans", std::move(params), resultClassName<ATNoticeFansResult>(),
         std::move(completion));
}
