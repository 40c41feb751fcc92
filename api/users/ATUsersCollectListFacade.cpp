#include "api/users/ATUsersCollectListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersCollectListFacade::collectListlimit(int32_t limit, int32_t userId,
                                                std::optional<std::string> lastId,
                                                ATCompletion<ATUsersCollectListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersCollectListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersCollectListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersCollectListResult::className);
    send(Method::get, "/users/collectList", std::move(params), resultClass, std::move(completion));
}
