/*
 * Binds the reply request to its path and result class, and sends one method's parameters for both
 * kinds of reply.
 */
#include "api/goods/ATGoodsAddReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsAddReplyFacade::ATGoodsAddReplyFacade()
    : ATMethodFacade({Method::post, "/goods/addReply", groupResultClassName<ATGoodsClasses, ATGoodsAddReplyResult>})
{}

void ATGoodsAddReplyFacade::addReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                 std::optional<std::string> content,
                                                 std::optional<std::vector<std::string>> atUserIds,
                                                 ATCompletion<ATGoodsAddReplyResult> completion)
{
    // scoreReplyId is in the base object even when it is 0, so a reply to review 5 goes out with
    // scoreReplyId 0 and scoreId 5.
    call<ATGoodsAddReplyResult>(
        withObjects({{"scoreReplyId", scoreReplyId}, {"scoreId", scoreId}, {"goodsId", goodsId}}, "content", content,
                    "atUserIds", atUserIds),
        std::move(completion));
}
