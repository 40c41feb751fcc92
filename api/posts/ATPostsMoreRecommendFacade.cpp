#include "api/posts/ATPostsMoreRecommendFacade.h"

void ATPostsMoreRecommendFacade::moreRecommendpage(int32_t page,
                                                   ATCompletion<ATPostsMoreRecommendResult> completion) {
    kit::Json params = kit::Json::object();
    params["page"] = page;
    request<ATPostsMoreRecommendResult>(Method::get, "/posts/moreRecommend", std::move(params), std::move(completion));
}

void ATPostsMoreRecommendFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/posts/moreRecommend", std::move(params), resultClassName<ATPostsMoreRecommendResult>(),
         std::move(completion));
}
