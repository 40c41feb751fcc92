/*
 * Declares the call that removes a reply and the result its completion receives.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATGoodsDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATGoodsDelReplyResult";
};

// POST /goods/delReply: deletes a reply to a review.
class ATGoodsDelReplyFacade final : public ATMethodFacade {
public:
    ATGoodsDelReplyFacade();
    // scoreReplyId takes the value a reply model carries as miniReplyId; all ids are int32_t, so
    // swapped arguments still compile.
    void delReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                              ATCompletion<ATGoodsDelReplyResult> completion);
};
