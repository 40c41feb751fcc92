/*
 * Binds the facade to its route and result class, and sends the post's id as the only request
 * field.
 */
#include "api/posts/ATPostsDelFavFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDelFavFacade::ATPostsDelFavFacade()
    : ATMethodFacade({Method::post, "/posts/delFav", groupResultClassName<ATPostsClasses, ATPostsDelFavResult>})
{}

void ATPostsDelFavFacade::delFavpostsId(int32_t postsId, ATCompletion<ATPostsDelFavResult> completion)
{
    call<ATPostsDelFavResult>({{"postsId", postsId}}, std::move(completion));
}
