#include "api/clockIn/ATClockInListFacade.h"

void ATClockInListFacade::listlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                    ATCompletion<ATClockInListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATClockInListResult>(Method::get, "/clockIn/list", std::move(params), std::move(completion));
}

void ATClockInListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/clockIn/list", std::move(params), resultClassName<ATClockInListResult>(),
         std::move(completion));
}
