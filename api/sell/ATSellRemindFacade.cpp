#include "api/sell/ATSellRemindFacade.h"

void ATSellRemindFacade::remindlastId(std::optional<std::string> lastId,
                                      ATCompletion<ATSellRemindResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "lastId", lastId);
    request<ATSellRemindResult>(Method::get, "/sell/remind", std::move(params), std::move(completion));
}

void ATSellRemindFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/sell/remind", std::move(params), resultClassName<ATSellRemindResult>(),
         std::move(completion));
}
