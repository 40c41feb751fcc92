#include "api/users/ATUsersFollowFacade.h"

void ATUsersFollowFacade::followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                      ATCompletion<ATUsersFollowResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATUsersFollowResult>(Method::get, "/users/follow", std::move(params), std::move(completion));
}

void ATUsersFollowFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/follow", std::move(params), resultClassName<ATUsersFollowResult>(),
         std::move(completion));
}
