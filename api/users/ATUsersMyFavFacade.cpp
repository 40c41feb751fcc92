#include "api/users/ATUsersMyFavFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersMyFavFacade::myFavlimit(int32_t limit, int32_t type, int32_t userId,
                                    std::optional<std::string> lastId,
                                    ATCompletion<ATUsersMyFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersMyFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersMyFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersMyFavResult::className);
    send(Method::get, "/users/myFav", std::move(params), resultClass, std::move(completion));
}
