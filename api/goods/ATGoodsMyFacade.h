#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsListModel.h"

struct ATGoodsMyResult : ATResult<ATGoodsListModel> {
    static constexpr const char* className = "ATGoodsMyResult";
};

// GET /goods/my: one page of a member's goods list (0 marked, 1 wanted, 2 owned).
class ATGoodsMyFacade final : public ATMethodFacade {
public:
    ATGoodsMyFacade();
    void mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                 ATCompletion<ATGoodsMyResult> completion);
};
