/*
 * Requests a page of posts. For example, listlimit(20, 0, 5, lastId, ...) builds limit 20, type 0
 * and forumId 5, then passes lastId through withObjects.
 */
#include "api/posts/ATPostsListFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsListFacade::ATPostsListFacade()
    : ATMethodFacade({Method::get, "/posts/list", groupResultClassName<ATPostsClasses, ATPostsListResult>})
{}

void ATPostsListFacade::listlimit(int32_t limit, int32_t type, int32_t forumId, std::optional<std::string> lastId,
                                  ATCompletion<ATPostsListResult> completion)
{
    call<ATPostsListResult>(withObjects({{"limit", limit}, {"type", type}, {"forumId", forumId}}, "lastId", lastId),
                            std::move(completion));
}
