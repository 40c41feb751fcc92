#include "api/news/ATNewsDelReplyFacade.h"

void ATNewsDelReplyFacade::delReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               ATCompletion<ATNewsDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    request<ATNewsDelReplyResult>(Method::post, "/news/delReply", std::move(params), std::move(completion));
}

void ATNewsDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/news/delReply", std::move(params), resultClassName<ATNewsDelReplyResult>(),
         std::move(completion));
}
