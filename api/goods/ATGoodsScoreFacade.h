/*
 * Declares the request that publishes a review.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATScoreModel.h"

// The payload is a full ATScoreModel, the type used for rows of a review list, rather than the
// plain string of the delete calls.
struct ATGoodsScoreResult : ATResult<ATScoreModel> {
    static constexpr const char* className = "ATGoodsScoreResult";
};

// POST /goods/score: publishes a review with a score of 0 to 100.
class ATGoodsScoreFacade final : public ATMethodFacade {
public:
    ATGoodsScoreFacade();
    void scorescore(int32_t score, int32_t goodsId, std::optional<std::string> content,
                    ATCompletion<ATGoodsScoreResult> completion);
};
