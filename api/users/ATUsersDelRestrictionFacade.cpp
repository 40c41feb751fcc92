#include "api/users/ATUsersDelRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersDelRestrictionFacade::delRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersDelRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersDelRestrictionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersDelRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersDelRestrictionResult::className);
    send(Method::post, "/users/delRestriction", std::move(params), resultClass, std::move(completion));
}
