/*
 * Binds the follow request to its path and result class, then sends two optional id lists in a
 * single call.
 */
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
    // Each key is followed by its own list; both lists have the same type, so a swapped pair would
    // still compile.
    call<ATUsersAddFollowsResult>(withObjects(kit::Json::object(), "goodsIds", goodsIds, "userIds", userIds),
                                  std::move(completion));
}
