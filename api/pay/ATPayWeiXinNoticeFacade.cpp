#include "api/pay/ATPayWeiXinNoticeFacade.h"

#include "api/pay/ATPayClasses.h"

void ATPayWeiXinNoticeFacade::weiXinNoticenotice(std::optional<kit::Json> notice,
                                                 ATCompletion<ATPayWeiXinNoticeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "notice", notice);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPayWeiXinNoticeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPayWeiXinNoticeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPayClasses::registered(ATPayWeiXinNoticeResult::className);
    send(Method::post, "/pay/weiXinNotice", std::move(params), resultClass, std::move(completion));
}
