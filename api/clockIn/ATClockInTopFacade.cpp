#include "api/clockIn/ATClockInTopFacade.h"

#include "api/clockIn/ATClockInClasses.h"

void ATClockInTopFacade::toptype(int32_t type, int32_t clockInId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId,
                                 ATCompletion<ATClockInTopResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATClockInTopResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATClockInTopFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATClockInClasses::registered(ATClockInTopResult::className);
    send(Method::get, "/clockIn/top", std::move(params), resultClass, std::move(completion));
}
