/*
 * Posts the ids of a reply and its release to /sell/delReply.
 */
#include "api/sell/ATSellDelReplyFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellDelReplyFacade::ATSellDelReplyFacade()
    : ATMethodFacade({Method::post, "/sell/delReply", groupResultClassName<ATSellClasses, ATSellDelReplyResult>})
{}

void ATSellDelReplyFacade::delReplysellReplyId(int32_t sellReplyId, int32_t sellId,
                                               ATCompletion<ATSellDelReplyResult> completion)
{
    // Both parameters are required, so the object is built directly, with no need for withObjects.
    call<ATSellDelReplyResult>({{"sellReplyId", sellReplyId}, {"sellId", sellId}}, std::move(completion));
}
