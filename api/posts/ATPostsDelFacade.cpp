#include "api/posts/ATPostsDelFacade.h"

void ATPostsDelFacade::delpostsId(int32_t postsId, ATCompletion<ATPostsDelResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    request<ATPostsDelResult>(Method::post, "/posts/del", std::move(params), std::move(completion));
}

void ATPostsDelFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/del", std::move(params), resultClassName<ATPostsDelResult>(),
         std::move(completion));
}
