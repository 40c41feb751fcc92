/*
 * Connects the mention notices endpoint to its result class and forwards each page request to the
 * base class.
 */
#include "api/notice/ATNoticeAtUsersFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeAtUsersFacade::ATNoticeAtUsersFacade()
    : ATMethodFacade({Method::get, "/notice/atUsers", groupResultClassName<ATNoticeClasses, ATNoticeAtUsersResult>})
{}

void ATNoticeAtUsersFacade::atUserslimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeAtUsersResult> completion)
{
    // Both values are plain integers, so a braced list suffices without withObjects.
    call<ATNoticeAtUsersResult>({{"limit", limit}, {"lastId", lastId}}, std::move(completion));
}
