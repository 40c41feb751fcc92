/*
 * Binds the reply notices endpoint to its result class at construction, then sends each page
 * request as two integers through the base class.
 */
#include "api/notice/ATNoticeTrendsReplyFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeTrendsReplyFacade::ATNoticeTrendsReplyFacade()
    : ATMethodFacade(
          {Method::get, "/notice/trendsReply", groupResultClassName<ATNoticeClasses, ATNoticeTrendsReplyResult>})
{}

void ATNoticeTrendsReplyFacade::trendsReplylimit(int32_t limit, int32_t lastId,
                                                 ATCompletion<ATNoticeTrendsReplyResult> completion)
{
    // The template argument must match the result class named in the constructor.
    call<ATNoticeTrendsReplyResult>({{"limit", limit}, {"lastId", lastId}}, std::move(completion));
}
