/*
 * Declares the reply deletion, which takes `trendReplyId` before `trendId` as addReplytrendReplyId
 * does; both are int32_t, so swapped ids still compile.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendDelReplyResult";
};

// GET /trend/delReply: deletes a reply to a trend.
class ATTrendDelReplyFacade final : public ATMethodFacade {
public:
    ATTrendDelReplyFacade();
    void delReplytrendReplyId(int32_t trendReplyId, int32_t trendId, ATCompletion<ATTrendDelReplyResult> completion);
};
