#include "api/users/ATUsersDelRestrictionFacade.h"

void ATUsersDelRestrictionFacade::delRestrictionuserId(int32_t userId,
                                                       ATCompletion<ATUsersDelRestrictionResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersDelRestrictionResult>(Method::post, "/users/delRestriction", std::move(params), std::move(completion));
}

void ATUsersDelRestrictionFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/delRestriction", std::move(params), resultClassName<ATUsersDelRestrictionResult>(),
         std::move(completion));
}
