/*
 * Binds the new followers endpoint to its result class and passes each page request on with the
 * paging values and a user id.
 */
#include "api/notice/ATNoticeFansFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeFansFacade::ATNoticeFansFacade()
    : ATMethodFacade({Method::get, "/notice/fans", groupResultClassName<ATNoticeClasses, ATNoticeFansResult>})
{}

void ATNoticeFansFacade::fanslimit(int32_t limit, int32_t lastId, int32_t userId,
                                   ATCompletion<ATNoticeFansResult> completion)
{
    call<ATNoticeFansResult>({{"limit", limit}, {"lastId", lastId}, {"userId", userId}}, std::move(completion));
}
