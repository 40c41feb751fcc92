#include "api/posts/ATPostsFavFacade.h"

void ATPostsFavFacade::favpostsId(int32_t postsId, ATCompletion<ATPostsFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    request<ATPostsFavResult>(Method::post, "/posts/fav", std::move(params), std::move(completion));
}

void ATPostsFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/fav", std::move(params), resultClassName<ATPostsFavResult>(),
         std::move(completion));
}
