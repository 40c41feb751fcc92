/*
 * Posts a single status value to the notification switch endpoint, whose method, path and result
 * class the constructor fixes.
 */
#include "api/notice/ATNoticeSetFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeSetFacade::ATNoticeSetFacade()
    : ATMethodFacade({Method::post, "/notice/set", groupResultClassName<ATNoticeClasses, ATNoticeSetResult>})
{}

void ATNoticeSetFacade::setstatus(int32_t status, ATCompletion<ATNoticeSetResult> completion)
{
    call<ATNoticeSetResult>({{"status", status}}, std::move(completion));
}
