#include "api/users/ATUsersAddCollectFacade.h"

void ATUsersAddCollectFacade::addCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersAddCollectResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["articleId"] = articleId;
    request<ATUsersAddCollectResult>(Method::post, "/users/addCollect", std::move(params), std::move(completion));
}

void ATUsersAddCollectFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/addCollect", std::move(params), resultClassName<ATUsersAddCollectResult>(),
         std::move(completion));
}
