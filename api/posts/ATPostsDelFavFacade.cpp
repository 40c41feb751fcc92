#include "api/posts/ATPostsDelFavFacade.h"

#include "api/posts/ATPostsClasses.h"

void ATPostsDelFavFacade::delFavpostsId(int32_t postsId, ATCompletion<ATPostsDelFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPostsDelFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPostsDelFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPostsClasses::registered(ATPostsDelFavResult::className);
    send(Method::post, "/posts/delFav", std::move(params), resultClass, std::move(completion));
}
