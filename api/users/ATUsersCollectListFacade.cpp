/*
 * Requests one page of a member's collected articles by GET; limit and userId are always put in
 * the parameters, and lastId joins them through withObjects because it may be unset.
 */
#include "api/users/ATUsersCollectListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersCollectListFacade::ATUsersCollectListFacade()
    : ATMethodFacade(
          {Method::get, "/users/collectList", groupResultClassName<ATUsersAccountClasses, ATUsersCollectListResult>})
{}

void ATUsersCollectListFacade::collectListlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                                ATCompletion<ATUsersCollectListResult> completion)
{
    call<ATUsersCollectListResult>(withObjects({{"limit", limit}, {"userId", userId}}, "lastId", lastId),
                                   std::move(completion));
}
