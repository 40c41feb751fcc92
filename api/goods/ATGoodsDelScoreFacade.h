/*
 * Declares the review removal and its string-payload result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsDelScoreResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsDelScoreResult";
};

// POST /goods/delScore: deletes a review.
class ATGoodsDelScoreFacade final : public ATMethodFacade {
public:
    ATGoodsDelScoreFacade();
    // goodsId comes first here but last in delReplyscoreReplyId; a swap with scoreId would still
    // compile.
    void delScoregoodsId(int32_t goodsId, int32_t scoreId, ATCompletion<ATGoodsDelScoreResult> completion);
};
