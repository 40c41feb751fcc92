#include "api/sell/ATSellAddReplyFacade.h"

#include "api/sell/ATSellClasses.h"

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
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellAddReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellAddReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellAddReplyResult::className);
    send(Method::post, "/sell/addReply", std::move(params), resultClass, std::move(completion));
}
