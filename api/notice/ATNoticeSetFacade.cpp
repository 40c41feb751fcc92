#include "api/notice/ATNoticeSetFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeSetFacade::ATNoticeSetFacade()
    : ATMethodFacade({Method::post, "/notice/set", groupResultClassName<ATNoticeClasses, ATNoticeSetResult>})
{}

void ATNoticeSetFacade::setstatus(int32_t status, ATCompletion<ATNoticeSetResult> completion)
{
    kit::Json params = kit::Json::object();
    params["status"] = status;
    call<ATNoticeSetResult>(std::move(params), std::move(completion));
}
