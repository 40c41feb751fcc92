#include "api/users/ATUsersAntispamFacade.h"

void ATUsersAntispamFacade::antispamuserId(int32_t userId, ATCompletion<ATUsersAntispamResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersAntispamResult>(Method::post, "/users/antispam", std::move(params), std::move(completion));
}

void ATUsersAntispamFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/antispam", std::move(params), resultClassName<ATUsersAntispamResult>(),
         std::move(completion));
}
