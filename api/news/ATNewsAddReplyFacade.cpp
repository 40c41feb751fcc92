#include "api/news/ATNewsAddReplyFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsAddReplyFacade::addReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               std::optional<std::string> images,
                                               std::optional<std::string> content,
                                               std::optional<std::vector<std::string>> atUserIds,
                                               ATCompletion<ATNewsAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsAddReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsAddReplyResult::className);
    send(Method::post, "/news/addReply", std::move(params), resultClass, std::move(completion));
}
