#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsDetailModel.h"

struct ATGoodsDetailInfoResult : ATResult<ATGoodsDetailModel> {
    static constexpr const char* className = "ATGoodsDetailInfoResult";
};

// GET /goods/detailInfo: one tab of a goods page (0 all, 1 reviews, 2 trends, 3 news, 4 posts, 5
// identify).
class ATGoodsDetailInfoFacade final : public ATMethodFacade {
public:
    ATGoodsDetailInfoFacade();
    void detailInfotype(int32_t type, int32_t goodsId, std::optional<std::string> lastId,
                        ATCompletion<ATGoodsDetailInfoResult> completion);
};
