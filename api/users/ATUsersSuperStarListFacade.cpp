#include "api/users/ATUsersSuperStarListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersSuperStarListFacade::superStarListlimit(int32_t limit, std::optional<std::string> lastId,
                                                    ATCompletion<ATUsersSuperStarListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersSuperStarListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersSuperStarListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersSuperStarListResult::className);
    send(Method::get, "/users/superStarList", std::move(params), resultClass, std::move(completion));
}
