#include "api/users/ATUsersCollectListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersCollectListFacade::ATUsersCollectListFacade()
    : ATMethodFacade(
          {Method::get, "/users/collectList", groupResultClassName<ATUsersAccountClasses, ATUsersCollectListResult>})
{}

void ATUsersCollectListFacade::collectListlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                                ATCompletion<ATUsersCollectListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATUsersCollectListResult>(std::move(params), std::move(completion));
}
