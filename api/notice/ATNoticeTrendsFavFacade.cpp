#include "api/notice/ATNoticeTrendsFavFacade.h"

#include "api/notice/ATNoticeClasses.h"

void ATNoticeTrendsFavFacade::trendsFavlimit(int32_t limit, int32_t lastId,
                                             ATCompletion<ATNoticeTrendsFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["lastId"] = lastId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNoticeTrendsFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNoticeTrendsFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNoticeClasses::registered(ATNoticeTrendsFavResult::className);
    send(Method::get, "/notice/trendsFav", std::move(params), resultClass, std::move(completion));
}
