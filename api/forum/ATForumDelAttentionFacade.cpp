#include "api/forum/ATForumDelAttentionFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumDelAttentionFacade::ATForumDelAttentionFacade()
    : ATMethodFacade(
          {Method::post, "/forum/delAttention", groupResultClassName<ATForumClasses, ATForumDelAttentionResult>})
{}

void ATForumDelAttentionFacade::delAttentionforumId(int32_t forumId, ATCompletion<ATForumDelAttentionResult> completion)
{
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    call<ATForumDelAttentionResult>(std::move(params), std::move(completion));
}
