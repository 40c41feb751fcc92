#include "api/users/ATUsersAddFollowsFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersAddFollowsFacade::addFollowsgoodsIds(std::optional<std::vector<std::string>> goodsIds,
                                                 std::optional<std::vector<std::string>> userIds,
                                                 ATCompletion<ATUsersAddFollowsResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "goodsIds", goodsIds);
    setObject(params, "userIds", userIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAddFollowsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAddFollowsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAddFollowsResult::className);
    send(Method::post, "/users/addFollows", std::move(params), resultClass, std::move(completion));
}
