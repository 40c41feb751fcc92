#include "api/users/ATUsersDelUsersFollowsFacade.h"

void ATUsersDelUsersFollowsFacade::delUsersFollowsuserId(int32_t userId,
                                                         ATCompletion<ATUsersDelUsersFollowsResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersDelUsersFollowsResult>(Method::post, "/users/delUsersFollows", std::move(params), std::move(completion));
}

void ATUsersDelUsersFollowsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/delUsersFollows", std::move(params), resultClassName<ATUsersDelUsersFollowsResult>(),
         std::move(completion));
}
