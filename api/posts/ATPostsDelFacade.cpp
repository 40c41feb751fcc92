/*
 * Binds the facade to its route and result class, then posts postsId as the one field of each
 * request.
 */
#include "api/posts/ATPostsDelFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDelFacade::ATPostsDelFacade()
    : ATMethodFacade({Method::post, "/posts/del", groupResultClassName<ATPostsClasses, ATPostsDelResult>})
{}

void ATPostsDelFacade::delpostsId(int32_t postsId, ATCompletion<ATPostsDelResult> completion)
{
    call<ATPostsDelResult>({{"postsId", postsId}}, std::move(completion));
}
