#include "api/news/ATNewsReplyListFacade.h"

void ATNewsReplyListFacade::replyListlimit(int32_t limit, int32_t newsId, std::optional<std::string> lastId,
                                           ATCompletion<ATNewsReplyListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["newsId"] = newsId;
    setObject(params, "lastId", lastId);
    request<ATNewsReplyListResult>(Method::get, "/news/replyList", std::move(params), std::move(completion));
}

void ATNewsReplyListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/news/replyList", std::move(params), resultClassName<ATNewsReplyListResult>(),
         std::move(completion));
}
