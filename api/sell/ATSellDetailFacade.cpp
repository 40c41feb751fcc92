#include "api/sell/ATSellDetailFacade.h"

void ATSellDetailFacade::detaillimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                     ATCompletion<ATSellDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["sellId"] = sellId;
    setObject(params, "lastId", lastId);
    request<ATSellDetailResult>(Method::get, "/sell/detail", std::move(params), std::move(completion));
}

void ATSellDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/sell/detail", std::move(params), resultClassName<ATSellDetailResult>(),
         std::move(completion));
}
