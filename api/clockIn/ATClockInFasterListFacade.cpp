#include "api/clockIn/ATClockInFasterListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

void ATClockInFasterListFacade::fasterListclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                                    std::optional<std::string> lastId,
                                                    ATCompletion<ATClockInFasterListResult> completion) {
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATClockInFasterListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATClockInFasterListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATClockInClasses::registered(ATClockInFasterListResult::className);
    send(Method::get, "/clockIn/fasterList", std::move(params), resultClass, std::move(completion));
}
