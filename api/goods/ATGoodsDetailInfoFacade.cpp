/*
 * Requests one tab of a goods page, with the tab number sent as type.
 */
#include "api/goods/ATGoodsDetailInfoFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDetailInfoFacade::ATGoodsDetailInfoFacade()
    : ATMethodFacade({Method::get, "/goods/detailInfo", groupResultClassName<ATGoodsClasses, ATGoodsDetailInfoResult>})
{}

void ATGoodsDetailInfoFacade::detailInfotype(int32_t type, int32_t goodsId, std::optional<std::string> lastId,
                                             ATCompletion<ATGoodsDetailInfoResult> completion)
{
    // Type 1 with goodsId 42 asks for the reviews of item 42; the optional lastId is added
    // separately.
    call<ATGoodsDetailInfoResult>(withObjects({{"type", type}, {"goodsId", goodsId}}, "lastId", lastId),
                                  std::move(completion));
}
