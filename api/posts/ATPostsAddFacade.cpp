#include "api/posts/ATPostsAddFacade.h"

void ATPostsAddFacade::addforumId(int32_t forumId, std::optional<std::string> goods,
                                  std::optional<std::string> images, std::optional<std::string> content,
                                  std::optional<std::vector<std::string>> atUserIds,
                                  ATCompletion<ATPostsAddResult> completion) {
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    request<ATPostsAddResult>(Method::post, "/posts/add", std::move(params), std::move(completion));
}

void ATPostsAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/posts/add", std::move(params), resultClassName<ATPostsAddResult>(),
         std::move(completion));
}
