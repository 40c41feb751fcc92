/*
 * Posts the removal of one review, identified by the goods item and the review id.
 */
#include "api/goods/ATGoodsDelScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelScoreFacade::ATGoodsDelScoreFacade()
    : ATMethodFacade({Method::post, "/goods/delScore", groupResultClassName<ATGoodsClasses, ATGoodsDelScoreResult>})
{}

void ATGoodsDelScoreFacade::delScoregoodsId(int32_t goodsId, int32_t scoreId,
                                            ATCompletion<ATGoodsDelScoreResult> completion)
{
    // The quoted keys are the request's parameter names, independent of the C++ argument names.
    call<ATGoodsDelScoreResult>({{"goodsId", goodsId}, {"scoreId", scoreId}}, std::move(completion));
}
