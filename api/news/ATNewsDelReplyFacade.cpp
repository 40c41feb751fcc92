#include "api/news/ATNewsDelReplyFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsDelReplyFacade::delReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               ATCompletion<ATNewsDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsDelReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsDelReplyResult::className);
    send(Method::post, "/news/delReply", std::move(params), resultClass, std::move(completion));
}
