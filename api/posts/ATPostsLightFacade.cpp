#include "api/posts/ATPostsLightFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsLightFacade::lightpostsReplyId(int32_t postsReplyId, int32_t postsId,
                                           ATCompletion<ATPostsLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsReplyId"] = postsReplyId;
    params["postsId"] = postsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsLightResult::className);
    send(Method::post, "/posts/light", std::move(params), resultClass, std::move(completion));
}
