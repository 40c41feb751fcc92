#include "api/posts/ATPostsAddFacade.h"

#include "api/posts/ATPostsClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsAddResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsAddResult::className);
    send(Method::post, "/posts/add", std::move(params), resultClass, std::move(completion));
}
