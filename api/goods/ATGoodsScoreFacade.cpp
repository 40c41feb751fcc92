/*
 * Posts a review made of a score, a goods id and optional text.
 */
#include "api/goods/ATGoodsScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsScoreFacade::ATGoodsScoreFacade()
    : ATMethodFacade({Method::post, "/goods/score", groupResultClassName<ATGoodsClasses, ATGoodsScoreResult>})
{}

void ATGoodsScoreFacade::scorescore(int32_t score, int32_t goodsId, std::optional<std::string> content,
                                    ATCompletion<ATGoodsScoreResult> completion)
{
    // The score is forwarded as given, so the caller must keep it within the scale; content may be
    // empty.
    call<ATGoodsScoreResult>(withObjects({{"score", score}, {"goodsId", goodsId}}, "content", content),
                             std::move(completion));
}
