#include "api/notice/ATNoticeTrendsReplyFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeTrendsReplyFacade::trendsReplylimit(int32_t limit, int32_t lastId,
                                                 ATCompletion<ATNoticeTrendsReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeTrendsReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeTrendsReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeTrendsReplyResult::className);
    send(Method::get, "/notice/trendsReply", std::move(params), resultClass, std::move(completion));
}
