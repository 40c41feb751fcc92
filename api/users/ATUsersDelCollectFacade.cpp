#include "api/users/ATUsersDelCollectFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersDelCollectFacade::delCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersDelCollectResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["articleId"] = articleId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersDelCollectResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersDelCollectFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersDelCollectResult::className);
    send(Method::post, "/users/delCollect", std::move(params), resultClass, std::move(completion));
}
