#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsDelWantResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsDelWantResult";
};

// POST /goods/delWant: takes an item off the wanted list.
class ATGoodsDelWantFacade final : public ATMethodFacade {
public:
    ATGoodsDelWantFacade();
    void delWantgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelWantResult> completion);
};
