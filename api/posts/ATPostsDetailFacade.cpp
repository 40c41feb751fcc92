#include "api/posts/ATPostsDetailFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDetailFacade::ATPostsDetailFacade()
    : ATMethodFacade({Method::get, "/posts/detail", groupResultClassName<ATPostsClasses, ATPostsDetailResult>})
{}

void ATPostsDetailFacade::detaillimit(int32_t limit, int32_t postsId, std::optional<std::string> lastId,
                                      ATCompletion<ATPostsDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["postsId"] = postsId;
    setObject(params, "lastId", lastId);
    call<ATPostsDetailResult>(std::move(params), std::move(completion));
}
