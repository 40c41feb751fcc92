#include "api/notice/ATNoticeAtUsersFacade.h"

void ATNoticeAtUsersFacade::atUserslimit(int32_t limit, int32_t lastId,
                                         ATCompletion<ATNoticeAtUsersResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    request<ATNoticeAtUsersResult>(Method::get, "/notice/atUsers", std::move(params), std::move(completion));
}

void ATNoticeAtUsersFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/notice/atUsers", std::move(params), resultClassName<ATNoticeAtUsersResult>(),
         std::move(completion));
}
