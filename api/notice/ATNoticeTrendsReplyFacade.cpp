#include "api/notice/ATNoticeTrendsReplyFacade.h"

void ATNoticeTrendsReplyFacade::trendsReplylimit(int32_t limit, int32_t lastId,
                                                 ATCompletion<ATNoticeTrendsReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    request<ATNoticeTrendsReplyResult>(Method::get, "/notice/trendsReply", std::move(params), std::move(completion));
}

void ATNoticeTrendsReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/trendsReply", std::move(params), resultClassName<ATNoticeTrendsReplyResult>(),
         std::move(completion));
}
