#include "api/news/ATNewsAddReplyFacade.h"

void ATNewsAddReplyFacade::addReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               std::optional<std::string> images,
                                               std::optional<std::string> content,
                                               std::optional<std::vector<std::string>> atUserIds,
                                               ATCompletion<ATNewsAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    request<ATNewsAddReplyResult>(Method::post, "/news/addReply", std::move(params), std::move(completion));
}

void ATNewsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/news/addReply", std::move(params), resultClassName<ATNewsAddReplyResult>(),
         std::move(completion));
}
