#include "api/identify/ATIdentifyDelReplyFacade.h"

void ATIdentifyDelReplyFacade::delReplyidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                       ATCompletion<ATIdentifyDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    request<ATIdentifyDelReplyResult>(Method::post, "/identify/delReply", std::move(params), std::move(completion));
}

void ATIdentifyDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/delReply", std::move(params), resultClassName<ATIdentifyDelReplyResult>(),
         std::move(completion));
}
