#include "api/posts/ATPostsAddReplyFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsAddReplyFacade::addReplyreplyId(int32_t replyId, int32_t postsId,
                                            std::optional<std::string> images,
                                            std::optional<std::string> content,
                                            std::optional<std::vector<std::string>> atUserIds,
                                            ATCompletion<ATPostsAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["replyId"] = replyId;
    params["postsId"] = postsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsAddReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsAddReplyResult::className);
    send(Method::post, "/posts/addReply", std::move(params), resultClass, std::move(completion));
}
