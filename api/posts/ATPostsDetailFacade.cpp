/*
 * Requests a post and its replies. The two integers form the base object, while the optional
 * lastId is added through withObjects instead of the brace list.
 */
#include "api/posts/ATPostsDetailFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDetailFacade::ATPostsDetailFacade()
    : ATMethodFacade({Method::get, "/posts/detail", groupResultClassName<ATPostsClasses, ATPostsDetailResult>})
{}

void ATPostsDetailFacade::detaillimit(int32_t limit, int32_t postsId, std::optional<std::string> lastId,
                                      ATCompletion<ATPostsDetailResult> completion)
{
    call<ATPostsDetailResult>(withObjects({{"limit", limit}, {"postsId", postsId}}, "lastId", lastId),
                              std::move(completion));
}
