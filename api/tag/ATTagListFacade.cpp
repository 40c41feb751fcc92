#include "api/tag/ATTagListFacade.h"

#include "api/tag/ATTagClasses.h"

void ATTagListFacade::listlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                ATCompletion<ATTagListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTagListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTagListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTagClasses::registered(ATTagListResult::className);
    send(Method::get, "/tag/list", std::move(params), resultClass, std::move(completion));
}
