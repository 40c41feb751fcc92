#include "api/clockIn/ATClockInDetailFacade.h"

void ATClockInDetailFacade::detailclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATClockInDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATClockInDetailResult>(Method::get, "/clockIn/detail", std::move(params), std::move(completion));
}

void ATClockInDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/clockIn/detail", std::move(params), resultClassName<ATClockInDetailResult>(),
         std::move(completion));
}
