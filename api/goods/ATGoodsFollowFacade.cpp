/*
 * Fetches a page of followed-goods updates for the given userId, with limit as the page size.
 */
#include "api/goods/ATGoodsFollowFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsFollowFacade::ATGoodsFollowFacade()
    : ATMethodFacade({Method::get, "/goods/follow", groupResultClassName<ATGoodsClasses, ATGoodsFollowResult>})
{}

void ATGoodsFollowFacade::followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                      ATCompletion<ATGoodsFollowResult> completion)
{
    // lastId is optional, so it goes through withObjects instead of the braced list of integers.
    call<ATGoodsFollowResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId),
                              std::move(completion));
}
