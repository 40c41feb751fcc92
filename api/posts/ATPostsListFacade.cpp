#include "api/posts/ATPostsListFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsListFacade::ATPostsListFacade()
    : ATMethodFacade({Method::get, "/posts/list", groupResultClassName<ATPostsClasses, ATPostsListResult>})
{}

void ATPostsListFacade::listlimit(int32_t limit, int32_t type, int32_t forumId, std::optional<std::string> lastId,
                                  ATCompletion<ATPostsListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["forumId"] = forumId;
    setObject(params, "lastId", lastId);
    call<ATPostsListResult>(std::move(params), std::move(completion));
}
