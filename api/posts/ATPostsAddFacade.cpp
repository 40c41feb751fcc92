#include "api/posts/ATPostsAddFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsAddFacade::ATPostsAddFacade()
    : ATMethodFacade({Method::post, "/posts/add", groupResultClassName<ATPostsClasses, ATPostsAddResult>})
{}

void ATPostsAddFacade::addforumId(int32_t forumId, std::optional<std::string> goods, std::optional<std::string> images,
                                  std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                                  ATCompletion<ATPostsAddResult> completion)
{
    kit::Json params = kit::Json::object();
    params["forumId"] = forumId;
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATPostsAddResult>(std::move(params), std::move(completion));
}
