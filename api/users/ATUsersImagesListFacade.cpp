#include "api/users/ATUsersImagesListFacade.h"

void ATUsersImagesListFacade::imagesListlimit(int32_t limit, int32_t page, int32_t userId,
                                              ATCompletion<ATUsersImagesListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["userId"] = userId;
    request<ATUsersImagesListResult>(Method::get, "/users/imagesList", std::move(params), std::move(completion));
}

void ATUsersImagesListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/imagesList", std::move(params), resultClassName<ATUsersImagesListResult>(),
         std::move(completion));
}
