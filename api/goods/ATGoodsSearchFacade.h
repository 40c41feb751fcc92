/*
 * Declares the goods search and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsSearchModel.h"

struct ATGoodsSearchResult : ATResult<ATGoodsSearchModel> {
    static constexpr const char* className = "ATGoodsSearchResult";
};

// POST /goods/search: one page of goods found by their title words.
class ATGoodsSearchFacade final : public ATMethodFacade {
public:
    ATGoodsSearchFacade();
    // Paging uses a page number instead of the lastId of the other goods lists, so callers must
    // keep count of the pages themselves.
    void searchlimit(int32_t limit, int32_t page, int32_t type, int32_t goodsBrandId, std::optional<std::string> title,
                     ATCompletion<ATGoodsSearchResult> completion);
};
