#include "api/pay/ATPayWeiXinNoticeFacade.h"

void ATPayWeiXinNoticeFacade::weiXinNoticenotice(std::optional<kit::Json> notice,
                                                 ATCompletion<ATPayWeiXinNoticeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "notice", notice);
    request<ATPayWeiXinNoticeResult>(Method::post, "/pay/weiXinNotice", std::move(params), std::move(completion));
}

void ATPayWeiXinNoticeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/pay/weiXinNotice", std::move(params), resultClassName<ATPayWeiXinNoticeResult>(),
         std::move(completion));
}
