/*
 * Declares the reply request, whose result carries a reply model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsScoreReplyModel.h"

struct ATGoodsAddReplyResult : ATResult<ATGoodsScoreReplyModel> {
    static constexpr const char* className = "ATGoodsAddReplyResult";
};

// POST /goods/addReply: replies to a review (scoreReplyId 0) or to one of its replies.
class ATGoodsAddReplyFacade final : public ATMethodFacade {
public:
    ATGoodsAddReplyFacade();
    // The three ids share one type and run from the innermost target outwards: reply, review,
    // item. Arguments in another order compile but address something else.
    void addReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                              std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                              ATCompletion<ATGoodsAddReplyResult> completion);
};
