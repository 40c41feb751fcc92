#include "api/users/ATUsersRecommendUserFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersRecommendUserFacade::recommendUserCompletion(ATCompletion<ATUsersRecommendUserResult> completion) {
    kit::Json params = kit::Json::object();
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersRecommendUserResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersRecommendUserFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersRecommendUserResult::className);
    send(Method::get, "/users/recommendUser", std::move(params), resultClass, std::move(completion));
}
