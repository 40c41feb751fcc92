/*
 * Declares the request for replies and the page type it yields.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsScoreReplyListModel.h"

struct ATGoodsReplyResult : ATResult<ATGoodsScoreReplyListModel> {
    static constexpr const char* className = "ATGoodsReplyResult";
};

// GET /goods/reply: one page of a review's replies.
class ATGoodsReplyFacade final : public ATMethodFacade {
public:
    ATGoodsReplyFacade();
    // goodsId precedes scoreId here, the reverse of the calls that delete or light a reply, and
    // the compiler cannot catch a swap.
    void replylimit(int32_t limit, int32_t goodsId, int32_t scoreId, std::optional<std::string> lastId,
                    ATCompletion<ATGoodsReplyResult> completion);
};
