#include "api/posts/ATPostsDelReplyFacade.h"

void ATPostsDelReplyFacade::delReplypostsReplyId(int32_t postsReplyId, int32_t postsId,
                                                 ATCompletion<ATPostsDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsReplyId"] = postsReplyId;
    params["postsId"] = postsId;
    request<ATPostsDelReplyResult>(Method::post, "/posts/delReply", std::move(params), std::move(completion));
}

void ATPostsDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/delReply", std::move(params), resultClassName<ATPostsDelReplyResult>(),
         std::move(completion));
}
