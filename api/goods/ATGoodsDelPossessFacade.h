#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsDelPossessResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsDelPossessResult";
};

// POST /goods/delPossess: takes an item off the owned list.
class ATGoodsDelPossessFacade final : public ATMethodFacade {
public:
    ATGoodsDelPossessFacade();
    void delPossessgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelPossessResult> completion);
};
