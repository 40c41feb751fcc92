#include "api/notice/ATNoticeOfficialsFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeOfficialsFacade::ATNoticeOfficialsFacade()
    : ATMethodFacade({Method::get, "/notice/officials", groupResultClassName<ATNoticeClasses, ATNoticeOfficialsResult>})
{}

void ATNoticeOfficialsFacade::officialslimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeOfficialsResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    call<ATNoticeOfficialsResult>(std::move(params), std::move(completion));
}
