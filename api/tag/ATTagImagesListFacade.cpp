#include "api/tag/ATTagImagesListFacade.h"

#include "api/tag/ATTagClasses.h"

void ATTagImagesListFacade::imagesListlimit(int32_t limit, int32_t userId, int32_t tagId,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATTagImagesListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    params["tagId"] = tagId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTagImagesListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTagImagesListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTagClasses::registered(ATTagImagesListResult::className);
    send(Method::get, "/tag/imagesList", std::move(params), resultClass, std::move(completion));
}
