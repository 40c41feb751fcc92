#include "api/users/ATUsersAntispamFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersAntispamFacade::antispamuserId(int32_t userId, ATCompletion<ATUsersAntispamResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAntispamResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAntispamFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAntispamResult::className);
    send(Method::post, "/users/antispam", std::move(params), resultClass, std::move(completion));
}
