/*
 * Requests pictures by GET with a limit, a page number and a userId, three required integers, so
 * no optional value has to be merged.
 */
#include "api/users/ATUsersImagesListFacade.h"

ATUsersImagesListFacade::ATUsersImagesListFacade()
    : ATMethodFacade({Method::get, "/users/imagesList", resultClassName<ATUsersImagesListResult>})
{}

void ATUsersImagesListFacade::imagesListlimit(int32_t limit, int32_t page, int32_t userId,
                                              ATCompletion<ATUsersImagesListResult> completion)
{
    call<ATUsersImagesListResult>({{"limit", limit}, {"page", page}, {"userId", userId}}, std::move(completion));
}
