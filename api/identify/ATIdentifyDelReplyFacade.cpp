#include "api/identify/ATIdentifyDelReplyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyDelReplyFacade::delReplyidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                       ATCompletion<ATIdentifyDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyDelReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyDelReplyResult::className);
    send(Method::post, "/identify/delReply", std::move(params), resultClass, std::move(completion));
}
