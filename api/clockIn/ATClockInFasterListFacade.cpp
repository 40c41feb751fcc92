#include "api/clockIn/ATClockInFasterListFacade.h"

void ATClockInFasterListFacade::fasterListclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                                    std::optional<std::string> lastId,
                                                    ATCompletion<ATClockInFasterListResult> completion) {
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATClockInFasterListResult>(Method::get, "/clockIn/fasterList", std::move(params), std::move(completion));
}

void ATClockInFasterListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/clockIn/fasterList", std::move(params), resultClassName<ATClockInFasterListResult>(),
         std::move(completion));
}
