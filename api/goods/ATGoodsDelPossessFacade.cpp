/*
 * Sends the removal of an owned item as a POST with goodsId as its one parameter and hands the
 * answer to the completion.
 */
#include "api/goods/ATGoodsDelPossessFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelPossessFacade::ATGoodsDelPossessFacade()
    : ATMethodFacade({Method::post, "/goods/delPossess", groupResultClassName<ATGoodsClasses, ATGoodsDelPossessResult>})
{}

void ATGoodsDelPossessFacade::delPossessgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelPossessResult> completion)
{
    call<ATGoodsDelPossessResult>({{"goodsId", goodsId}}, std::move(completion));
}
