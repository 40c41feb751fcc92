/*
 * Posts an item to the wanted list; the request has the same goodsId parameter as its counterpart
 * /goods/delWant.
 */
#include "api/goods/ATGoodsWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsWantFacade::ATGoodsWantFacade()
    : ATMethodFacade({Method::post, "/goods/want", groupResultClassName<ATGoodsClasses, ATGoodsWantResult>})
{}

void ATGoodsWantFacade::wantgoodsId(int32_t goodsId, ATCompletion<ATGoodsWantResult> completion)
{
    call<ATGoodsWantResult>({{"goodsId", goodsId}}, std::move(completion));
}
