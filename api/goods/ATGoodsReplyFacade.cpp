/*
 * Fetches a page of replies, located by both the goods item and the review they belong to.
 */
#include "api/goods/ATGoodsReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsReplyFacade::ATGoodsReplyFacade()
    : ATMethodFacade({Method::get, "/goods/reply", groupResultClassName<ATGoodsClasses, ATGoodsReplyResult>})
{}

void ATGoodsReplyFacade::replylimit(int32_t limit, int32_t goodsId, int32_t scoreId, std::optional<std::string> lastId,
                                    ATCompletion<ATGoodsReplyResult> completion)
{
    // The three integers are required by the signature; lastId may be empty and is handed over as
    // an optional.
    call<ATGoodsReplyResult>(
        withObjects({{"limit", limit}, {"goodsId", goodsId}, {"scoreId", scoreId}}, "lastId", lastId),
        std::move(completion));
}
