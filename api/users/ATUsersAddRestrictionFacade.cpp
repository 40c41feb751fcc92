#include "api/users/ATUsersAddRestrictionFacade.h"

void ATUsersAddRestrictionFacade::addRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersAddRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersAddRestrictionResult>(Method::post, "/users/addRestriction", std::move(params), std::move(completion));
}

void ATUsersAddRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/addRestriction", std::move(params), resultClassName<ATUsersAddRestrictionResult>(),
         std::move(completion));
}
