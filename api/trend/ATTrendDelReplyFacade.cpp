/*
 * Sends the deletion of a reply to /trend/delReply, identifying it by both its own id and its
 * trend's; both are required, so withObjects is not needed.
 */
#include "api/trend/ATTrendDelReplyFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDelReplyFacade::ATTrendDelReplyFacade()
    : ATMethodFacade({Method::get, "/trend/delReply", groupResultClassName<ATTrendClasses, ATTrendDelReplyResult>})
{}

void ATTrendDelReplyFacade::delReplytrendReplyId(int32_t trendReplyId, int32_t trendId,
                                                 ATCompletion<ATTrendDelReplyResult> completion)
{
    call<ATTrendDelReplyResult>({{"trendReplyId", trendReplyId}, {"trendId", trendId}}, std::move(completion));
}
