#include "api/clockIn/ATClockInDetailFacade.h"

#include "api/clockIn/ATClockInClasses.h"

void ATClockInDetailFacade::detailclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATClockInDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATClockInDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATClockInDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATClockInClasses::registered(ATClockInDetailResult::className);
    send(Method::get, "/clockIn/detail", std::move(params), resultClass, std::move(completion));
}
