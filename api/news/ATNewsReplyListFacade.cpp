#include "api/news/ATNewsReplyListFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsReplyListFacade::replyListlimit(int32_t limit, int32_t newsId, std::optional<std::string> lastId,
                                           ATCompletion<ATNewsReplyListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["newsId"] = newsId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsReplyListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsReplyListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsReplyListResult::className);
    send(Method::get, "/news/replyList", std::move(params), resultClass, std::move(completion));
}
