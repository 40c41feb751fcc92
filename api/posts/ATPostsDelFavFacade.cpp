#include "api/posts/ATPostsDelFavFacade.h"

void ATPostsDelFavFacade::delFavpostsId(int32_t postsId, ATCompletion<ATPostsDelFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    request<ATPostsDelFavResult>(Method::post, "/posts/delFav", std::move(params), std::move(completion));
}

void ATPostsDelFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/delFav", std::move(params), resultClassName<ATPostsDelFavResult>(),
         std::move(completion));
}
