/*
 * Posts the removal of a wanted item, with goodsId as its one parameter, and passes ownership of
 * the completion to the call.
 */
#include "api/goods/ATGoodsDelWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelWantFacade::ATGoodsDelWantFacade()
    : ATMethodFacade({Method::post, "/goods/delWant", groupResultClassName<ATGoodsClasses, ATGoodsDelWantResult>})
{}

void ATGoodsDelWantFacade::delWantgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelWantResult> completion)
{
    call<ATGoodsDelWantResult>({{"goodsId", goodsId}}, std::move(completion));
}
