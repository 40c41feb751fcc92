#include "api/users/ATUsersCollectListFacade.h"

void ATUsersCollectListFacade::collectListlimit(int32_t limit, int32_t userId,
                                                std::optional<std::string> lastId,
                                                ATCompletion<ATUsersCollectListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATUsersCollectListResult>(Method::get, "/users/collectList", std::move(params), std::move(completion));
}

void ATUsersCollectListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/collectList", std::move(params), resultClassName<ATUsersCollectListResult>(),
         std::move(completion));
}
