/*
 * Posts a brand search to /search/brands, by page number, with an optional keyword.
 */
#include "api/search/ATSearchBrandsFacade.h"

#include "api/search/ATSearchClasses.h"

ATSearchBrandsFacade::ATSearchBrandsFacade()
    : ATMethodFacade({Method::post, "/search/brands", groupResultClassName<ATSearchClasses, ATSearchBrandsResult>})
{}

void ATSearchBrandsFacade::brandslimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                                       ATCompletion<ATSearchBrandsResult> completion)
{
    // The braces hold the three parameters every request has; keyword follows as a name and value
    // pair.
    call<ATSearchBrandsResult>(withObjects({{"limit", limit}, {"page", page}, {"type", type}}, "keyword", keyword),
                               std::move(completion));
}
