#include "api/posts/ATPostsAddReplyFacade.h"

void ATPostsAddReplyFacade::addReplyreplyId(int32_t replyId, int32_t postsId,
                                            std::optional<std::string> images,
                                            std::optional<std::string> content,
                                            std::optional<std::vector<std::string>> atUserIds,
                                            ATCompletion<ATPostsAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["replyId"] = replyId;
    params["postsId"] = postsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    request<ATPostsAddReplyResult>(Method::post, "/posts/addReply", std::move(params), std::move(completion));
}

void ATPostsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/addReply", std::move(params), resultClassName<ATPostsAddReplyResult>(),
         std::move(completion));
}
