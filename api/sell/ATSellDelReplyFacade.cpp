#include "api/sell/ATSellDelReplyFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellDelReplyFacade::delReplysellReplyId(int32_t sellReplyId, int32_t sellId,
                                               ATCompletion<ATSellDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["sellReplyId"] = sellReplyId;
    params["sellId"] = sellId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellDelReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellDelReplyResult::className);
    send(Method::post, "/sell/delReply", std::move(params), resultClass, std::move(completion));
}
