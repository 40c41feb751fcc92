/*
 * Declares the paged request for reply notices and the result its completion receives.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/notice/ATNoticeTrendsReplyModel.h"

struct ATNoticeTrendsReplyResult : ATResult<ATNoticeTrendsReplyModel> {
    static constexpr const char* className = "ATNoticeTrendsReplyResult";
};

// GET /notice/trendsReply: one page of reply notices.
class ATNoticeTrendsReplyFacade final : public ATMethodFacade {
public:
    ATNoticeTrendsReplyFacade();
    // The page model holds lastId as a string, so continuing from it means converting it to an
    // integer first.
    void trendsReplylimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeTrendsReplyResult> completion);
};
