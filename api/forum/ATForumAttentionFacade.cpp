#include "api/forum/ATForumAttentionFacade.h"

void ATForumAttentionFacade::attentionforumId(int32_t forumId,
                                              ATCompletion<ATForumAttentionResult> completion) {
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    request<ATForumAttentionResult>(Method::post, "/forum/attention", std::move(params), std::move(completion));
}

void ATForumAttentionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/forum/attention", std::move(params), resultClassName<ATForumAttentionResult>(),
         std::move(completion));
}
