#include "api/notice/ATNoticeListFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeListFacade::listiosPushToken(std::optional<std::string> iosPushToken,
                                          std::optional<std::string> pushToken,
                                          ATCompletion<ATNoticeListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "iosPushToken", iosPushToken);
    setObject(params, "pushToken", pushToken);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeListResult::className);
    send(Method::get, "/notice/list", std::move(params), resultClass, std::move(completion));
}
