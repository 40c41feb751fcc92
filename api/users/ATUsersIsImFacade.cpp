#include "api/users/ATUsersIsImFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersIsImFacade::isImuserId(int32_t userId, ATCompletion<ATUsersIsImResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersIsImResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersIsImFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersIsImResult::className);
    send(Method::post, "/users/isIm", std::move(params), resultClass, std::move(completion));
}
