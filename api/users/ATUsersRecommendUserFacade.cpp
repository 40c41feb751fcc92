#include "api/users/ATUsersRecommendUserFacade.h"

void ATUsersRecommendUserFacade::recommendUserCompletion(ATCompletion<ATUsersRecommendUserResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATUsersRecommendUserResult>(Method::get, "/users/recommendUser", std::move(params), std::move(completion));
}

void ATUsersRecommendUserFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/recommendUser", std::move(params), resultClassName<ATUsersRecommendUserResult>(),
         std::move(completion));
}
