#include "api/clockIn/ATClockInTopFacade.h"

void ATClockInTopFacade::toptype(int32_t type, int32_t clockInId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId,
                                 ATCompletion<ATClockInTopResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATClockInTopResult>(Method::get, "/clockIn/top", std::move(params), std::move(completion));
}

void ATClockInTopFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/clockIn/top", std::move(params), resultClassName<ATClockInTopResult>(),
         std::move(completion));
}
