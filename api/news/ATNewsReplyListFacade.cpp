/*
 * Binds the article reply list to its HTTP method, path and result class at construction; each
 * later call supplies only the page parameters and a completion.
 */
#include "api/news/ATNewsReplyListFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsReplyListFacade::ATNewsReplyListFacade()
    : ATMethodFacade({Method::get, "/news/replyList", groupResultClassName<ATNewsClasses, ATNewsReplyListResult>})
{}

void ATNewsReplyListFacade::replyListlimit(int32_t limit, int32_t newsId, std::optional<std::string> lastId,
                                           ATCompletion<ATNewsReplyListResult> completion)
{
    // lastId may be empty, so withObjects adds it to the two integers that are always present.
    call<ATNewsReplyListResult>(withObjects({{"limit", limit}, {"newsId", newsId}}, "lastId", lastId),
                                std::move(completion));
}
