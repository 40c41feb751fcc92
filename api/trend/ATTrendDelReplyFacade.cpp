#include "api/trend/ATTrendDelReplyFacade.h"

void ATTrendDelReplyFacade::delReplytrendReplyId(int32_t trendReplyId, int32_t trendId,
                                                 ATCompletion<ATTrendDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    request<ATTrendDelReplyResult>(Method::get, "/trend/delReply", std::move(params), std::move(completion));
}

void ATTrendDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/delReply", std::move(params), resultClassName<ATTrendDelReplyResult>(),
         std::move(completion));
}
