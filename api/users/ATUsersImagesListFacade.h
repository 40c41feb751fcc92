#pragma once

#include "api/ATMethodFacade.h"
#include "api/trend/ATImageModel.h"

// Its data is one picture model, not a list.
struct ATUsersImagesListResult : ATResult<ATImageModel> {
    static constexpr const char* className = "ATUsersImagesListResult";
};

// GET /users/imagesList.
class ATUsersImagesListFacade final : public ATMethodFacade {
public:
    ATUsersImagesListFacade();
    void imagesListlimit(int32_t limit, int32_t page, int32_t userId, ATCompletion<ATUsersImagesListResult> completion);
};
