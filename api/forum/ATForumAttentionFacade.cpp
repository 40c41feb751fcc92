/*
 * Binds the follow request to its path and result class, and sends it.
 */
#include "api/forum/ATForumAttentionFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumAttentionFacade::ATForumAttentionFacade()
    : ATMethodFacade({Method::post, "/forum/attention", groupResultClassName<ATForumClasses, ATForumAttentionResult>})
{}

void ATForumAttentionFacade::attentionforumId(int32_t forumId, ATCompletion<ATForumAttentionResult> completion)
{
    // The nested braces build an object with one pair: forumId 7 becomes the key forumId with the
    // value 7.
    call<ATForumAttentionResult>({{"forumId", forumId}}, std::move(completion));
}
