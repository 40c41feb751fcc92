#include "api/users/ATUsersDelCollectFacade.h"

void ATUsersDelCollectFacade::delCollecttype(int32_t type, int32_t articleId,
                                             ATCompletion<ATUsersDelCollectResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["articleId"] = articleId;
    request<ATUsersDelCollectResult>(Method::post, "/users/delCollect", std::move(params), std::move(completion));
}

void ATUsersDelCollectFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/delCollect", std::move(params), resultClassName<ATUsersDelCollectResult>(),
         std::move(completion));
}
