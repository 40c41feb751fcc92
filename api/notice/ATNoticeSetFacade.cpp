#include "api/notice/ATNoticeSetFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeSetFacade::setstatus(int32_t status, ATCompletion<ATNoticeSetResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeSetResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeSetFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeSetResult::className);
    send(Method::post, "/notice/set", std::move(params), resultClass, std::move(completion));
}
