/*
 * Requests recommendations with the page number as the only field, so the request itself does not
 * say which post is on screen.
 */
#include "api/posts/ATPostsMoreRecommendFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsMoreRecommendFacade::ATPostsMoreRecommendFacade()
    : ATMethodFacade(
          {Method::get, "/posts/moreRecommend", groupResultClassName<ATPostsClasses, ATPostsMoreRecommendResult>})
{}

void ATPostsMoreRecommendFacade::moreRecommendpage(int32_t page, ATCompletion<ATPostsMoreRecommendResult> completion)
{
    call<ATPostsMoreRecommendResult>({{"page", page}}, std::move(completion));
}
