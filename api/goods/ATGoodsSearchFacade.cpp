/*
 * Searches goods by title, type and brand, one numbered page at a time.
 */
#include "api/goods/ATGoodsSearchFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsSearchFacade::ATGoodsSearchFacade()
    : ATMethodFacade({Method::post, "/goods/search", groupResultClassName<ATGoodsClasses, ATGoodsSearchResult>})
{}

void ATGoodsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                      std::optional<std::string> title, ATCompletion<ATGoodsSearchResult> completion)
{
    // Four integers are sent as given, zeros included; title is the one optional, so it is passed
    // to withObjects by name.
    call<ATGoodsSearchResult>(
        withObjects({{"limit", limit}, {"page", page}, {"type", type}, {"goodsBrandId", goodsBrandId}}, "title", title),
        std::move(completion));
}
