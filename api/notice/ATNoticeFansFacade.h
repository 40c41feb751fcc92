/*
 * Declares the paged request for new followers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

// The payload is the follow list model from the users group, so this page has no notice model of
// its own.
struct ATNoticeFansResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATNoticeFansResult";
};

// GET /notice/fans: one page of new followers.
class ATNoticeFansFacade final : public ATMethodFacade {
public:
    ATNoticeFansFacade();
    void fanslimit(int32_t limit, int32_t lastId, int32_t userId, ATCompletion<ATNoticeFansResult> completion);
};
