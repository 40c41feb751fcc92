#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsWantResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsWantResult";
};

// POST /goods/want: adds an item to the wanted list.
class ATGoodsWantFacade final : public ATMethodFacade {
public:
    ATGoodsWantFacade();
    void wantgoodsId(int32_t goodsId, ATCompletion<ATGoodsWantResult> completion);
};
