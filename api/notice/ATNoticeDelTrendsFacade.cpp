#include "api/notice/ATNoticeDelTrendsFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeDelTrendsFacade::delTrendsNoticeTrendsIds(std::optional<kit::Json> NoticeTrendsIds,
                                                       ATCompletion<ATNoticeDelTrendsResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "NoticeTrendsIds", NoticeTrendsIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeDelTrendsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeDelTrendsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeDelTrendsResult::className);
    send(Method::post, "/notice/delTrends", std::move(params), resultClass, std::move(completion));
}
