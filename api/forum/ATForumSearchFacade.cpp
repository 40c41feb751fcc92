/*
 * Binds the topic search to its path and result class, and sends it for one page number.
 */
#include "api/forum/ATForumSearchFacade.h"

#include "api/forum/ATForumClasses.h"

ATForumSearchFacade::ATForumSearchFacade()
    : ATMethodFacade({Method::post, "/forum/search", groupResultClassName<ATForumClasses, ATForumSearchResult>})
{}

void ATForumSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                      ATCompletion<ATForumSearchResult> completion)
{
    // keyword is the only optional part. page goes out as given, with no adjustment of its
    // starting number.
    call<ATForumSearchResult>(withObjects({{"limit", limit}, {"page", page}, {"type", type}}, "keyword", keyword),
                              std::move(completion));
}
