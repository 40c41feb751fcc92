#include "api/forum/ATForumDelAttentionFacade.h"

void ATForumDelAttentionFacade::delAttentionforumId(int32_t forumId,
                                                    ATCompletion<ATForumDelAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    request<ATForumDelAttentionResult>(Method::post, "/forum/delAttention", std::move(params), std::move(completion));
}

void ATForumDelAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/forum/delAttention", std::move(params), resultClassName<ATForumDelAttentionResult>(),
         std::move(completion));
}
