/*
 * Binds the facade to its route and result class; completion is moved into call and must not be
 * used afterwards.
 */
#include "api/posts/ATPostsFavFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsFavFacade::ATPostsFavFacade()
    : ATMethodFacade({Method::post, "/posts/fav", groupResultClassName<ATPostsClasses, ATPostsFavResult>})
{}

void ATPostsFavFacade::favpostsId(int32_t postsId, ATCompletion<ATPostsFavResult> completion)
{
    call<ATPostsFavResult>({{"postsId", postsId}}, std::move(completion));
}
