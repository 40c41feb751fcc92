/*
 * Posts a member search to /search/index, by page number, with an optional keyword.
 */
#include "api/search/ATSearchIndexFacade.h"

#include "api/search/ATSearchClasses.h"

ATSearchIndexFacade::ATSearchIndexFacade()
    : ATMethodFacade({Method::post, "/search/index", groupResultClassName<ATSearchClasses, ATSearchIndexResult>})
{}

void ATSearchIndexFacade::indexlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                     ATCompletion<ATSearchIndexResult> completion)
{
    // The result type named here must match the completion's type and the one given to the
    // constructor.
    call<ATSearchIndexResult>(withObjects({{"limit", limit}, {"page", page}, {"type", type}}, "keyword", keyword),
                              std::move(completion));
}
