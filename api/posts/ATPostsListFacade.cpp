#include "api/posts/ATPostsListFacade.h"

void ATPostsListFacade::listlimit(int32_t limit, int32_t type, int32_t forumId,
                                  std::optional<std::string> lastId,
                                  ATCompletion<ATPostsListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["forumId"] = forumId;
    setObject(params, "lastId", lastId);
    request<ATPostsListResult>(Method::get, "/posts/list", std::move(params), std::move(completion));
}

void ATPostsListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/posts/list", std::move(params), resultClassName<ATPostsListResult>(),
         std::move(completion));
}
