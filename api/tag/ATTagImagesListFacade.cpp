/*
 * Asks /tag/imagesList for a page of pictures. `limit`, `userId` and `tagId` form the fixed
 * parameters, and the optional `lastId` has the same name as the `lastId` field of
 * ATTagImageModel.
 */
#include "api/tag/ATTagImagesListFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagImagesListFacade::ATTagImagesListFacade()
    : ATMethodFacade({Method::get, "/tag/imagesList", groupResultClassName<ATTagClasses, ATTagImagesListResult>})
{}

void ATTagImagesListFacade::imagesListlimit(int32_t limit, int32_t userId, int32_t tagId,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATTagImagesListResult> completion)
{
    call<ATTagImagesListResult>(withObjects({{"limit", limit}, {"userId", userId}, {"tagId", tagId}}, "lastId", lastId),
                                std::move(completion));
}
