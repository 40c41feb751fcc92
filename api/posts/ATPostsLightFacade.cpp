#include "api/posts/ATPostsLightFacade.h"

void ATPostsLightFacade::lightpostsReplyId(int32_t postsReplyId, int32_t postsId,
                                           ATCompletion<ATPostsLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsReplyId"] = postsReplyId;
    params["postsId"] = postsId;
    request<ATPostsLightResult>(Method::post, "/posts/light", std::move(params), std::move(completion));
}

void ATPostsLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/light", std::move(params), resultClassName<ATPostsLightResult>(),
         std::move(completion));
}
