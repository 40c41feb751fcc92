#include "api/posts/ATPostsFavFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsFavFacade::favpostsId(int32_t postsId, ATCompletion<ATPostsFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsFavResult::className);
    send(Method::post, "/posts/fav", std::move(params), resultClass, std::move(completion));
}
