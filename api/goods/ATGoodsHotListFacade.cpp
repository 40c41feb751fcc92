/*
 * Fetches a page of hot goods from a limit and an optional lastId.
 */
#include "api/goods/ATGoodsHotListFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsHotListFacade::ATGoodsHotListFacade()
    : ATMethodFacade({Method::get, "/goods/hotList", groupResultClassName<ATGoodsClasses, ATGoodsHotListResult>})
{}

void ATGoodsHotListFacade::hotListlimit(int32_t limit, std::optional<std::string> lastId,
                                        ATCompletion<ATGoodsHotListResult> completion)
{
    // Unlike the followed-goods request, this one sends no userId, so the caller names no member.
    call<ATGoodsHotListResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
