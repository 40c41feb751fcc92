/*
 * Posts a like for one reply, sending the reply, review and goods ids together.
 */
#include "api/goods/ATGoodsReplyLightFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsReplyLightFacade::ATGoodsReplyLightFacade()
    : ATMethodFacade({Method::post, "/goods/replyLight", groupResultClassName<ATGoodsClasses, ATGoodsReplyLightResult>})
{}

void ATGoodsReplyLightFacade::replyLightscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                     ATCompletion<ATGoodsReplyLightResult> completion)
{
    // These are the same three keys that /goods/delReply takes, so the path set in the constructor
    // tells the two requests apart.
    call<ATGoodsReplyLightResult>({{"scoreReplyId", scoreReplyId}, {"scoreId", scoreId}, {"goodsId", goodsId}},
                                  std::move(completion));
}
