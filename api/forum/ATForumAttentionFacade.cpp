#include "api/forum/ATForumAttentionFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumAttentionFacade::attentionforumId(int32_t forumId,
                                              ATCompletion<ATForumAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumAttentionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumAttentionResult::className);
    send(Method::post, "/forum/attention", std::move(params), resultClass, std::move(completion));
}
