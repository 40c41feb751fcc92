#include "api/users/ATUsersAddFollowsFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddFollowsFacade::ATUsersAddFollowsFacade()
    : ATMethodFacade(
          {Method::post, "/users/addFollows", groupResultClassName<ATUsersAccountClasses, ATUsersAddFollowsResult>})
{}

void ATUsersAddFollowsFacade::addFollowsgoodsIds(std::optional<std::vector<std::string>> goodsIds,
                                                 std::optional<std::vector<std::string>> userIds,
                                                 ATCompletion<ATUsersAddFollowsResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "goodsIds", goodsIds);
    setObject(params, "userIds", userIds);
    call<ATUsersAddFollowsResult>(std::move(params), std::move(completion));
}
