#include "api/trend/ATTrendDelReplyFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendDelReplyFacade::delReplytrendReplyId(int32_t trendReplyId, int32_t trendId,
                                                 ATCompletion<ATTrendDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendDelReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendDelReplyResult::className);
    send(Method::get, "/trend/delReply", std::move(params), resultClass, std::move(completion));
}
