#include "api/users/ATUsersImagesListFacade.h"

ATUsersImagesListFacade::ATUsersImagesListFacade()
    : ATMethodFacade({Method::get, "/users/imagesList", resultClassName<ATUsersImagesListResult>})
{}

void ATUsersImagesListFacade::imagesListlimit(int32_t limit, int32_t page, int32_t userId,
                                              ATCompletion<ATUsersImagesListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["userId"] = userId;
    call<ATUsersImagesListResult>(std::move(params), std::move(completion));
}
