/*
 * Declares the hot goods request and its result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsListModel.h"

// The payload is the same ATGoodsListModel that /goods/my returns, so a change to that model
// affects both calls.
struct ATGoodsHotListResult : ATResult<ATGoodsListModel> {
    static constexpr const char* className = "ATGoodsHotListResult";
};

// GET /goods/hotList: one page of the hottest goods.
class ATGoodsHotListFacade final : public ATMethodFacade {
public:
    ATGoodsHotListFacade();
    void hotListlimit(int32_t limit, std::optional<std::string> lastId, ATCompletion<ATGoodsHotListResult> completion);
};
