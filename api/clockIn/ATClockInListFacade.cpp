#include "api/clockIn/ATClockInListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

void ATClockInListFacade::listlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                    ATCompletion<ATClockInListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATClockInListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATClockInListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATClockInClasses::registered(ATClockInListResult::className);
    send(Method::get, "/clockIn/list", std::move(params), resultClass, std::move(completion));
}
