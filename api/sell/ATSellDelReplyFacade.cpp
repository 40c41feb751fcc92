#include "api/sell/ATSellDelReplyFacade.h"

void ATSellDelReplyFacade::delReplysellReplyId(int32_t sellReplyId, int32_t sellId,
                                               ATCompletion<ATSellDelReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["sellReplyId"] = sellReplyId;
    params["sellId"] = sellId;
    request<ATSellDelReplyResult>(Method::post, "/sell/delReply", std::move(params), std::move(completion));
}

void ATSellDelReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/sell/delReply", std::move(params), resultClassName<ATSellDelReplyResult>(),
         std::move(completion));
}
