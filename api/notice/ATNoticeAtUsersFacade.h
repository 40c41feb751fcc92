/*
 * Declares the paged request for mention notices.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/notice/ATNoticeTrendsReplyModel.h"

// The payload is the page model that reply and like notices also use; the separate result type
// gives this endpoint its own class name.
struct ATNoticeAtUsersResult : ATResult<ATNoticeTrendsReplyModel> {
    static constexpr const char* className = "ATNoticeAtUsersResult";
};

// GET /notice/atUsers: one page of mention notices.
class ATNoticeAtUsersFacade final : public ATMethodFacade {
public:
    ATNoticeAtUsersFacade();
    void atUserslimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeAtUsersResult> completion);
};
