/*
 * Binds the request for a member's topics to its path and result class, and sends it.
 */
#include "api/forum/ATForumMyFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumMyFacade::ATForumMyFacade()
    : ATMethodFacade({Method::get, "/forum/my", groupResultClassName<ATForumClasses, ATForumMyResult>})
{}

void ATForumMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATForumMyResult> completion)
{
    // The three numbers form the base object, and zeros among them are sent as they are.
    call<ATForumMyResult>(withObjects({{"limit", limit}, {"type", type}, {"userId", userId}}, "lastId", lastId),
                          std::move(completion));
}
