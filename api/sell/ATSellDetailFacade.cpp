/*
 * Requests a release and its replies from /sell/detail.
 */
#include "api/sell/ATSellDetailFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellDetailFacade::ATSellDetailFacade()
    : ATMethodFacade({Method::get, "/sell/detail", groupResultClassName<ATSellClasses, ATSellDetailResult>})
{}

void ATSellDetailFacade::detaillimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                     ATCompletion<ATSellDetailResult> completion)
{
    // For limit 20 and sellId 7 the object starts with those two pairs, and lastId is handled
    // apart as an optional.
    call<ATSellDetailResult>(withObjects({{"limit", limit}, {"sellId", sellId}}, "lastId", lastId),
                             std::move(completion));
}
