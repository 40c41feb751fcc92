/*
 * Sets up the article search endpoint once in the constructor and turns each search into one
 * parameter object for the base class call.
 */
#include "api/news/ATNewsSearchFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsSearchFacade::ATNewsSearchFacade()
    : ATMethodFacade({Method::post, "/news/search", groupResultClassName<ATNewsClasses, ATNewsSearchResult>})
{}

void ATNewsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                     ATCompletion<ATNewsSearchResult> completion)
{
    // Only keyword is optional; the three integers are sent even when zero.
    call<ATNewsSearchResult>(withObjects({{"limit", limit}, {"page", page}, {"type", type}}, "keyword", keyword),
                             std::move(completion));
}
