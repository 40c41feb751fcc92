#include "api/notice/ATNoticeTrendsFavFacade.h"

void ATNoticeTrendsFavFacade::trendsFavlimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeTrendsFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    request<ATNoticeTrendsFavResult>(Method::get, "/notice/trendsFav", std::move(params), std::move(completion));
}

void ATNoticeTrendsFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/trendsFav", std::move(params), resultClassName<ATNoticeTrendsFavResult>(),
         std::move(completion));
}
