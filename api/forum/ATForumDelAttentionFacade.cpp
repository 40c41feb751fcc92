/*
 * Binds the unfollow request to its path and result class, and sends it.
 */
#include "api/forum/ATForumDelAttentionFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumDelAttentionFacade::ATForumDelAttentionFacade()
    : ATMethodFacade(
          {Method::post, "/forum/delAttention", groupResultClassName<ATForumClasses, ATForumDelAttentionResult>})
{}

void ATForumDelAttentionFacade::delAttentionforumId(int32_t forumId, ATCompletion<ATForumDelAttentionResult> completion)
{
    // Sends the same single forumId as the follow request, so the path alone tells the server
    // which change is meant.
    call<ATForumDelAttentionResult>({{"forumId", forumId}}, std::move(completion));
}
