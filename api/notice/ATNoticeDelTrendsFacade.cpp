#include "api/notice/ATNoticeDelTrendsFacade.h"

void ATNoticeDelTrendsFacade::delTrendsNoticeTrendsIds(std::optional<kit::Json> NoticeTrendsIds,
                                                       ATCompletion<ATNoticeDelTrendsResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "NoticeTrendsIds", NoticeTrendsIds);
    request<ATNoticeDelTrendsResult>(Method::post, "/notice/delTrends", std::move(params), std::move(completion));
}

void ATNoticeDelTrendsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/notice/delTrends", std::move(params), resultClassName<ATNoticeDelTrendsResult>(),
         std::move(completion));
}
