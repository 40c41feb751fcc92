#include "api/users/ATUsersDelUsersFollowsFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersDelUsersFollowsFacade::delUsersFollowsuserId(int32_t userId,
                                                         ATCompletion<ATUsersDelUsersFollowsResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersDelUsersFollowsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersDelUsersFollowsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersDelUsersFollowsResult::className);
    send(Method::post, "/users/delUsersFollows", std::move(params), resultClass, std::move(completion));
}
