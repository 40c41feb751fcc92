#include "api/posts/ATPostsDetailFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsDetailFacade::detaillimit(int32_t limit, int32_t postsId, std::optional<std::string> lastId,
                                      ATCompletion<ATPostsDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["postsId"] = postsId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsDetailResult::className);
    send(Method::get, "/posts/detail", std::move(params), resultClass, std::move(completion));
}
