/*
 * Binds the like notices endpoint to its result class and forwards each page request with its two
 * integers.
 */
#include "api/notice/ATNoticeTrendsFavFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeTrendsFavFacade::ATNoticeTrendsFavFacade()
    : ATMethodFacade({Method::get, "/notice/trendsFav", groupResultClassName<ATNoticeClasses, ATNoticeTrendsFavResult>})
{}

void ATNoticeTrendsFavFacade::trendsFavlimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeTrendsFavResult> completion)
{
    // The completion is moved on, so it must not be used after this call.
    call<ATNoticeTrendsFavResult>({{"limit", limit}, {"lastId", lastId}}, std::move(completion));
}
