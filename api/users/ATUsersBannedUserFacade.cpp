#include "api/users/ATUsersBannedUserFacade.h"

void ATUsersBannedUserFacade::bannedUserbannedTime(int32_t bannedTime, int32_t userId,
                                                   ATCompletion<ATUsersBannedUserResult> completion) {
    kit::Json params = kit::Json::object();
    params["bannedTime"] = bannedTime;
    params["userId"] = userId;
    request<ATUsersBannedUserResult>(Method::post, "/users/bannedUser", std::move(params), std::move(completion));
}

void ATUsersBannedUserFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/bannedUser", std::move(params), resultClassName<ATUsersBannedUserResult>(),
         std::move(completion));
}
