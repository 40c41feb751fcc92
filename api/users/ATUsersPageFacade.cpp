#include "api/users/ATUsersPageFacade.h"

ATUsersPageFacade::ATUsersPageFacade()
    : ATMethodFacade({Method::get, "/users/page", resultClassName<ATUsersPageResult>})
{}

void ATUsersPageFacade::pagelimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                  ATCompletion<ATUsersPageResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATUsersPageResult>(std::move(params), std::move(completion));
}
