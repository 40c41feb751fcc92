#include "api/posts/ATPostsDelReplyFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsDelReplyFacade::delReplypostsReplyId(int32_t postsReplyId, int32_t postsId,
                                                 ATCompletion<ATPostsDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsReplyId"] = postsReplyId;
    params["postsId"] = postsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsDelReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsDelReplyResult::className);
    send(Method::post, "/posts/delReply", std::move(params), resultClass, std::move(completion));
}
