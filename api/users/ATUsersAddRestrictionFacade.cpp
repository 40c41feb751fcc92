#include "api/users/ATUsersAddRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersAddRestrictionFacade::addRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersAddRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAddRestrictionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAddRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAddRestrictionResult::className);
    send(Method::post, "/users/addRestriction", std::move(params), resultClass, std::move(completion));
}
