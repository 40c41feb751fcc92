/*
 * Sends a reply's id with its post's id. Both are int32_t, so swapped arguments compile silently:
 * the reply comes first, then the post.
 */
#include "api/posts/ATPostsDelReplyFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDelReplyFacade::ATPostsDelReplyFacade()
    : ATMethodFacade({Method::post, "/posts/delReply", groupResultClassName<ATPostsClasses, ATPostsDelReplyResult>})
{}

void ATPostsDelReplyFacade::delReplypostsReplyId(int32_t postsReplyId, int32_t postsId,
                                                 ATCompletion<ATPostsDelReplyResult> completion)
{
    call<ATPostsDelReplyResult>({{"postsReplyId", postsReplyId}, {"postsId", postsId}}, std::move(completion));
}
