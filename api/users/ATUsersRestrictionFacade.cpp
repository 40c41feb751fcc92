#include "api/users/ATUsersRestrictionFacade.h"

void ATUsersRestrictionFacade::restrictionlimit(std::optional<kit::Json> limit,
                                                std::optional<std::string> lastId,
                                                ATCompletion<ATUsersRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    request<ATUsersRestrictionResult>(Method::get, "/users/restriction", std::move(params), std::move(completion));
}

void ATUsersRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/restriction", std::move(params), resultClassName<ATUsersRestrictionResult>(),
         std::move(completion));
}
