#include "api/users/ATUsersAddCollectFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersAddCollectFacade::addCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersAddCollectResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["articleId"] = articleId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAddCollectResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAddCollectFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAddCollectResult::className);
    send(Method::post, "/users/addCollect", std::move(params), resultClass, std::move(completion));
}
