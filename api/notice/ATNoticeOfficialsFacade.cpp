/*
 * Ties the official notices endpoint to its result class and sends each page request through the
 * base class.
 */
#include "api/notice/ATNoticeOfficialsFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeOfficialsFacade::ATNoticeOfficialsFacade()
    : ATMethodFacade({Method::get, "/notice/officials", groupResultClassName<ATNoticeClasses, ATNoticeOfficialsResult>})
{}

void ATNoticeOfficialsFacade::officialslimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeOfficialsResult> completion)
{
    // A lastId of zero is still sent, since neither integer is optional.
    call<ATNoticeOfficialsResult>({{"limit", limit}, {"lastId", lastId}}, std::move(completion));
}
