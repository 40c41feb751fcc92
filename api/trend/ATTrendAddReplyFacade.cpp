#include "api/trend/ATTrendAddReplyFacade.h"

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
    request<ATTrendAddReplyResult>(Method::post, "/trend/addReply", std::move(params), std::move(completion));
}

void ATTrendAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/trend/addReply", std::move(params), resultClassName<ATTrendAddReplyResult>(),
         std::move(completion));
}
