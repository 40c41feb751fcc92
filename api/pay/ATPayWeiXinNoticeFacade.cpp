/*
 * Sends the WeChat payment notice to the server and delivers the answer as a member model.
 */
#include "api/pay/ATPayWeiXinNoticeFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayWeiXinNoticeFacade::ATPayWeiXinNoticeFacade()
    : ATMethodFacade({Method::post, "/pay/weiXinNotice", groupResultClassName<ATPayClasses, ATPayWeiXinNoticeResult>})
{}

void ATPayWeiXinNoticeFacade::weiXinNoticenotice(std::optional<kit::Json> notice,
                                                 ATCompletion<ATPayWeiXinNoticeResult> completion)
{
    // notice is passed on as the JSON value given, with no check of its contents here.
    call<ATPayWeiXinNoticeResult>(withObjects(kit::Json::object(), "notice", notice), std::move(completion));
}
