#include "api/sell/ATSellListFacade.h"

void ATSellListFacade::listsellTime(std::optional<std::string> sellTime, std::optional<std::string> lastId,
                                    ATCompletion<ATSellListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "sellTime", sellTime);
    setObject(params, "lastId", lastId);
    request<ATSellListResult>(Method::get, "/sell/list", std::move(params), std::move(completion));
}

void ATSellListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/sell/list", std::move(params), resultClassName<ATSellListResult>(),
         std::move(completion));
}
