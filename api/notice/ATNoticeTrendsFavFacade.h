/*
 * Declares the paged request for like notices.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/notice/ATNoticeTrendsReplyModel.h"

// Shares its page model with reply and mention notices, so a change to that model reaches all
// three requests.
struct ATNoticeTrendsFavResult : ATResult<ATNoticeTrendsReplyModel> {
    static constexpr const char* className = "ATNoticeTrendsFavResult";
};

// GET /notice/trendsFav: one page of like notices.
class ATNoticeTrendsFavFacade final : public ATMethodFacade {
public:
    ATNoticeTrendsFavFacade();
    void trendsFavlimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeTrendsFavResult> completion);
};
