/*
 * Sends a reply's id and its post's id under separate keys, in the same argument order as the
 * facade that deletes a reply.
 */
#include "api/posts/ATPostsLightFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsLightFacade::ATPostsLightFacade()
    : ATMethodFacade({Method::post, "/posts/light", groupResultClassName<ATPostsClasses, ATPostsLightResult>})
{}

void ATPostsLightFacade::lightpostsReplyId(int32_t postsReplyId, int32_t postsId,
                                           ATCompletion<ATPostsLightResult> completion)
{
    call<ATPostsLightResult>({{"postsReplyId", postsReplyId}, {"postsId", postsId}}, std::move(completion));
}
