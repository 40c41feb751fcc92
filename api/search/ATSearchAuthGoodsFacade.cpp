/*
 * Posts a goods search within one brand to /search/authGoods, by page number, with an optional
 * keyword.
 */
#include "api/search/ATSearchAuthGoodsFacade.h"

#include "api/search/ATSearchClasses.h"

ATSearchAuthGoodsFacade::ATSearchAuthGoodsFacade()
    : ATMethodFacade(
          {Method::post, "/search/authGoods", groupResultClassName<ATSearchClasses, ATSearchAuthGoodsResult>})
{}

void ATSearchAuthGoodsFacade::authGoodslimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                                             std::optional<std::string> keyword,
                                             ATCompletion<ATSearchAuthGoodsResult> completion)
{
    // A call with limit 20, page 1, type 0 and goodsBrandId 5 starts from those four pairs; only
    // keyword may be absent.
    call<ATSearchAuthGoodsResult>(
        withObjects({{"limit", limit}, {"page", page}, {"type", type}, {"goodsBrandId", goodsBrandId}}, "keyword",
                    keyword),
        std::move(completion));
}
