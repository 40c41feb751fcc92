#include "api/notice/ATNoticeFansFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeFansFacade::ATNoticeFansFacade()
    : ATMethodFacade({Method::get, "/notice/fans", groupResultClassName<ATNoticeClasses, ATNoticeFansResult>})
{}

void ATNoticeFansFacade::fanslimit(int32_t limit, int32_t lastId, int32_t userId,
                                   ATCompletion<ATNoticeFansResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    params["userId"] = userId;
    call<ATNoticeFansResult>(std::move(params), std::move(completion));
}
