#include "api/notice/ATNoticeFansFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeFansFacade::fanslimit(int32_t limit, int32_t lastId, int32_t userId,
                                   ATCompletion<ATNoticeFansResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeFansResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeFansFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeFansResult::className);
    send(Method::get, "/notice/fans", std::move(params), resultClass, std::move(completion));
}
