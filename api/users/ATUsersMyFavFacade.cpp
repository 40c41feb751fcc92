#include "api/users/ATUsersMyFavFacade.h"

void ATUsersMyFavFacade::myFavlimit(int32_t limit, int32_t type, int32_t userId,
                                    std::optional<std::string> lastId,
                                    ATCompletion<ATUsersMyFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATUsersMyFavResult>(Method::get, "/users/myFav", std::move(params), std::move(completion));
}

void ATUsersMyFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/myFav", std::move(params), resultClassName<ATUsersMyFavResult>(),
         std::move(completion));
}
