/*
 * Declares the followed-goods request and the typed page it delivers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsFollowListModel.h"

// The payload carries its own lastId string next to the rows, under the same name as the request's
// paging argument.
struct ATGoodsFollowResult : ATResult<ATGoodsFollowListModel> {
    static constexpr const char* className = "ATGoodsFollowResult";
};

// GET /goods/follow: one page of updates of followed goods.
class ATGoodsFollowFacade final : public ATMethodFacade {
public:
    ATGoodsFollowFacade();
    void followlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                     ATCompletion<ATGoodsFollowResult> completion);
};
