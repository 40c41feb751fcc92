/*
 * Declares the goods search, whose reply carries an ATGoodsSearchModel from the goods group.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsSearchModel.h"

struct ATSearchAuthGoodsResult : ATResult<ATGoodsSearchModel> {
    static constexpr const char* className = "ATSearchAuthGoodsResult";
};

// POST /search/authGoods: one page of goods found within a brand.
class ATSearchAuthGoodsFacade final : public ATMethodFacade {
public:
    ATSearchAuthGoodsFacade();
    // Four integers stand in a row and the compiler cannot tell them apart, so keep limit, page,
    // type, goodsBrandId.
    void authGoodslimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId,
                        std::optional<std::string> keyword, ATCompletion<ATSearchAuthGoodsResult> completion);
};
