#include "api/tag/ATTagImagesListFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagImagesListFacade::ATTagImagesListFacade()
    : ATMethodFacade({Method::get, "/tag/imagesList", groupResultClassName<ATTagClasses, ATTagImagesListResult>})
{}

void ATTagImagesListFacade::imagesListlimit(int32_t limit, int32_t userId, int32_t tagId,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATTagImagesListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    params["tagId"] = tagId;
    setObject(params, "lastId", lastId);
    call<ATTagImagesListResult>(std::move(params), std::move(completion));
}
