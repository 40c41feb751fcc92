#include "api/users/ATUsersRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersRestrictionFacade::restrictionlimit(std::optional<kit::Json> limit,
                                                std::optional<std::string> lastId,
                                                ATCompletion<ATUsersRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersRestrictionResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersRestrictionResult::className);
    send(Method::get, "/users/restriction", std::move(params), resultClass, std::move(completion));
}
