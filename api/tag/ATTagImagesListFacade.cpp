#include "api/tag/ATTagImagesListFacade.h"

void ATTagImagesListFacade::imagesListlimit(int32_t limit, int32_t userId, int32_t tagId,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATTagImagesListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    params["tagId"] = tagId;
    setObject(params, "lastId", lastId);
    request<ATTagImagesListResult>(Method::get, "/tag/imagesList", std::move(params), std::move(completion));
}

void ATTagImagesListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/tag/imagesList", std::move(params), resultClassName<ATTagImagesListResult>(),
         std::move(completion));
}
