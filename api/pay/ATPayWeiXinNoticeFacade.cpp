#include "api/pay/ATPayWeiXinNoticeFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayWeiXinNoticeFacade::ATPayWeiXinNoticeFacade()
    : ATMethodFacade({Method::post, "/pay/weiXinNotice", groupResultClassName<ATPayClasses, ATPayWeiXinNoticeResult>})
{}

void ATPayWeiXinNoticeFacade::weiXinNoticenotice(std::optional<kit::Json> notice,
                                                 ATCompletion<ATPayWeiXinNoticeResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "notice", notice);
    call<ATPayWeiXinNoticeResult>(std::move(params), std::move(completion));
}
