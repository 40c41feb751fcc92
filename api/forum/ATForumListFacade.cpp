/*
 * Binds the topic list request to its path and result class, and sends it for one page.
 */
#include "api/forum/ATForumListFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumListFacade::ATForumListFacade()
    : ATMethodFacade({Method::get, "/forum/list", groupResultClassName<ATForumClasses, ATForumListResult>})
{}

void ATForumListFacade::listlimit(int32_t limit, int32_t type, std::optional<std::string> lastId,
                                  ATCompletion<ATForumListResult> completion)
{
    // Unlike in the clock-in lists, limit is required here and only lastId is optional.
    call<ATForumListResult>(withObjects({{"limit", limit}, {"type", type}}, "lastId", lastId), std::move(completion));
}
