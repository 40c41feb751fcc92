#include "api/posts/ATPostsDetailFacade.h"

void ATPostsDetailFacade::detaillimit(int32_t limit, int32_t postsId, std::optional<std::string> lastId,
                                      ATCompletion<ATPostsDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["postsId"] = postsId;
    setObject(params, "lastId", lastId);
    request<ATPostsDetailResult>(Method::get, "/posts/detail", std::move(params), std::move(completion));
}

void ATPostsDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/posts/detail", std::move(params), resultClassName<ATPostsDetailResult>(),
         std::move(completion));
}
