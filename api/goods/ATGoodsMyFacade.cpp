/*
 * Fetches a page of the goods list that belongs to userId, with type choosing which list.
 */
#include "api/goods/ATGoodsMyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsMyFacade::ATGoodsMyFacade()
    : ATMethodFacade({Method::get, "/goods/my", groupResultClassName<ATGoodsClasses, ATGoodsMyResult>})
{}

void ATGoodsMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATGoodsMyResult> completion)
{
    // Arguments 20, 1, 7 give limit 20, type 1 and userId 7: the wanted list of member 7.
    call<ATGoodsMyResult>(withObjects({{"limit", limit}, {"type", type}, {"userId", userId}}, "lastId", lastId),
                          std::move(completion));
}
