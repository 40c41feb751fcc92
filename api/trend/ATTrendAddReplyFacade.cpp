#include "api/trend/ATTrendAddReplyFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendAddReplyFacade::addReplytrendReplyId(int32_t trendReplyId, int32_t trendId,
                                                 std::optional<std::string> images,
                                                 std::optional<std::string> content,
                                                 std::optional<std::vector<std::string>> atUserIds,
                                                 ATCompletion<ATTrendAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendAddReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendAddReplyResult::className);
    send(Method::post, "/trend/addReply", std::move(params), resultClass, std::move(completion));
}
