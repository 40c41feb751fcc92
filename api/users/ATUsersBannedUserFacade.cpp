#include "api/users/ATUsersBannedUserFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersBannedUserFacade::bannedUserbannedTime(int32_t bannedTime, int32_t userId,
                                                   ATCompletion<ATUsersBannedUserResult> completion) {
    kit::Json params = kit::Json::object();
    params["bannedTime"] = bannedTime;
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersBannedUserResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersBannedUserFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersBannedUserResult::className);
    send(Method::post, "/users/bannedUser", std::move(params), resultClass, std::move(completion));
}
