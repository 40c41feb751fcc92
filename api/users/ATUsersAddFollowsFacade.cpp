#include "api/users/ATUsersAddFollowsFacade.h"

void ATUsersAddFollowsFacade::addFollowsgoodsIds(std::optional<std::vector<std::string>> goodsIds,
                                                 std::optional<std::vector<std::string>> userIds,
                                                 ATCompletion<ATUsersAddFollowsResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "goodsIds", goodsIds);
    setObject(params, "userIds", userIds);
    request<ATUsersAddFollowsResult>(Method::post, "/users/addFollows", std::move(params), std::move(completion));
}

void ATUsersAddFollowsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/addFollows", std::move(params), resultClassName<ATUsersAddFollowsResult>(),
         std::move(completion));
}
