#include "api/clockIn/ATClockInMyFacade.h"

void ATClockInMyFacade::myuserId(int32_t userId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId,
                                 ATCompletion<ATClockInMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATClockInMyResult>(Method::get, "/clockIn/my", std::move(params), std::move(completion));
}

void ATClockInMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/clockIn/my", std::move(params), resultClassName<ATClockInMyResult>(),
         std::move(completion));
}
