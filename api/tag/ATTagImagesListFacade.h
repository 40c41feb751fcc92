#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/tag/ATTagImageModel.h"

struct ATTagImagesListResult : ATResult<ATTagImageModel> {
    static constexpr const char* className = "ATTagImagesListResult";
};

// GET /tag/imagesList: one page of a member's pictures that carry one tag.
class ATTagImagesListFacade final : public ATMethodFacade {
public:
    ATTagImagesListFacade();
    void imagesListlimit(int32_t limit, int32_t userId, int32_t tagId, std::optional<std::string> lastId,
                         ATCompletion<ATTagImagesListResult> completion);
};
