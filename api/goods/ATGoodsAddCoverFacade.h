/*
 * Declares the request that gives an item a new cover picture.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// Answers with plain text and not an item model, so nothing typed as an item comes back.
struct ATGoodsAddCoverResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsAddCoverResult";
};

// POST /goods/addCover: gives an item a new cover picture.
class ATGoodsAddCoverFacade final : public ATMethodFacade {
public:
    ATGoodsAddCoverFacade();
    void addCovergoodsId(int32_t goodsId, std::optional<std::string> cover,
                         ATCompletion<ATGoodsAddCoverResult> completion);
};
