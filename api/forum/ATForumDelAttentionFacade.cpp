#include "api/forum/ATForumDelAttentionFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumDelAttentionFacade::delAttentionforumId(int32_t forumId,
                                                    ATCompletion<ATForumDelAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumDelAttentionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumDelAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumDelAttentionResult::className);
    send(Method::post, "/forum/delAttention", std::move(params), resultClass, std::move(completion));
}
