#include "api/users/ATUsersIsImFacade.h"

void ATUsersIsImFacade::isImuserId(int32_t userId, ATCompletion<ATUsersIsImResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersIsImResult>(Method::post, "/users/isIm", std::move(params), std::move(completion));
}

void ATUsersIsImFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/isIm", std::move(params), resultClassName<ATUsersIsImResult>(),
         std::move(completion));
}
