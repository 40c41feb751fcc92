#include "api/sell/ATSellAddReplyFacade.h"

void ATSellAddReplyFacade::addReplysellReplyId(int32_t sellReplyId, int32_t sellId,
                                               std::optional<std::string> images,
                                               std::optional<std::string> content,
                                               std::optional<std::vector<std::string>> atUserIds,
                                               ATCompletion<ATSellAddReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["sellReplyId"] = sellReplyId;
    params["sellId"] = sellId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    request<ATSellAddReplyResult>(Method::post, "/sell/addReply", std::move(params), std::move(completion));
}

void ATSellAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/sell/addReply", std::move(params), resultClassName<ATSellAddReplyResult>(),
         std::move(completion));
}
