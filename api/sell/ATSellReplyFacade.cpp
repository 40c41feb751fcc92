#include "api/sell/ATSellReplyFacade.h"

void ATSellReplyFacade::replylimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                   ATCompletion<ATSellReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["sellId"] = sellId;
    setObject(params, "lastId", lastId);
    request<ATSellReplyResult>(Method::get, "/sell/reply", std::move(params), std::move(completion));
}

void ATSellReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/sell/reply", std::move(params), resultClassName<ATSellReplyResult>(),
         std::move(completion));
}
