#include "api/posts/ATPostsListFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsListFacade::listlimit(int32_t limit, int32_t type, int32_t forumId,
                                  std::optional<std::string> lastId,
                                  ATCompletion<ATPostsListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["forumId"] = forumId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsListResult::className);
    send(Method::get, "/posts/list", std::move(params), resultClass, std::move(completion));
}
