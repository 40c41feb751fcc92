/*
 * Posts the removal of one reply, naming it by its own id together with the ids of its review and
 * goods item.
 */
#include "api/goods/ATGoodsDelReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelReplyFacade::ATGoodsDelReplyFacade()
    : ATMethodFacade({Method::post, "/goods/delReply", groupResultClassName<ATGoodsClasses, ATGoodsDelReplyResult>})
{}

void ATGoodsDelReplyFacade::delReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                 ATCompletion<ATGoodsDelReplyResult> completion)
{
    // The completion is moved on, so later code here must not use it.
    call<ATGoodsDelReplyResult>({{"scoreReplyId", scoreReplyId}, {"scoreId", scoreId}, {"goodsId", goodsId}},
                                std::move(completion));
}
