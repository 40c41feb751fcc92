#include "api/posts/ATPostsDelFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsDelFacade::delpostsId(int32_t postsId, ATCompletion<ATPostsDelResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsDelResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsDelFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsDelResult::className);
    send(Method::post, "/posts/del", std::move(params), resultClass, std::move(completion));
}
