#include "api/users/ATUsersPageFacade.h"

void ATUsersPageFacade::pagelimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                  ATCompletion<ATUsersPageResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATUsersPageResult>(Method::get, "/users/page", std::move(params), std::move(completion));
}

void ATUsersPageFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/page", std::move(params), resultClassName<ATUsersPageResult>(), std::move(completion));
}
