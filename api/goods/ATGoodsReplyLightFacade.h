/*
 * Declares the request that likes a reply, with a string as its payload.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsReplyLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsReplyLightResult";
};

// POST /goods/replyLight: lights (likes) a reply to a review.
class ATGoodsReplyLightFacade final : public ATMethodFacade {
public:
    ATGoodsReplyLightFacade();
    // For a reply taken from ATGoodsScoreReplyModel, pass miniReplyId as the first argument;
    // scoreId is the review's id.
    void replyLightscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                ATCompletion<ATGoodsReplyLightResult> completion);
};
