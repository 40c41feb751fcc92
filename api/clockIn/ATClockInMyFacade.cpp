#include "api/clockIn/ATClockInMyFacade.h"

#include "api/clockIn/ATClockInClasses.h"

void ATClockInMyFacade::myuserId(int32_t userId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId,
                                 ATCompletion<ATClockInMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATClockInMyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATClockInMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATClockInClasses::registered(ATClockInMyResult::className);
    send(Method::get, "/clockIn/my", std::move(params), resultClass, std::move(completion));
}
