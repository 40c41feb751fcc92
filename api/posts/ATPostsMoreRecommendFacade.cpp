#include "api/posts/ATPostsMoreRecommendFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsMoreRecommendFacade::ATPostsMoreRecommendFacade()
    : ATMethodFacade(
          {Method::get, "/posts/moreRecommend", groupResultClassName<ATPostsClasses, ATPostsMoreRecommendResult>})
{}

void ATPostsMoreRecommendFacade::moreRecommendpage(int32_t page, ATCompletion<ATPostsMoreRecommendResult> completion)
{
    kit::Json params = kit::Json::object();
    params["page"] = page;
    call<ATPostsMoreRecommendResult>(std::move(params), std::move(completion));
}
