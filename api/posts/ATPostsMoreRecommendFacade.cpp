#include "api/posts/ATPostsMoreRecommendFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsMoreRecommendFacade::moreRecommendpage(int32_t page,
                                                   ATCompletion<ATPostsMoreRecommendResult> completion) {
    kit::Json params = kit::Json::object();
    params["page"] = page;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsMoreRecommendResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsMoreRecommendFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsMoreRecommendResult::className);
    send(Method::get, "/posts/moreRecommend", std::move(params), resultClass, std::move(completion));
}
