/*
 * Requests replies to one release from /sell/reply.
 */
#include "api/sell/ATSellReplyFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellReplyFacade::ATSellReplyFacade()
    : ATMethodFacade({Method::get, "/sell/reply", groupResultClassName<ATSellClasses, ATSellReplyResult>})
{}

void ATSellReplyFacade::replylimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                   ATCompletion<ATSellReplyResult> completion)
{
    // Builds the same parameters as ATSellDetailFacade, but the result holds only replies and a
    // lastId, without the release.
    call<ATSellReplyResult>(withObjects({{"limit", limit}, {"sellId", sellId}}, "lastId", lastId),
                            std::move(completion));
}
