/*
 * Declares the request that follows a topic.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The payload is plain text and not a topic model, so a caller must update its own
// ATForumModel::isAttention.
struct ATForumAttentionResult : ATResult<std::string> {
    static constexpr const char* className = "ATForumAttentionResult";
};

// POST /forum/attention: follows a topic.
class ATForumAttentionFacade final : public ATMethodFacade {
public:
    ATForumAttentionFacade();
    void attentionforumId(int32_t forumId, ATCompletion<ATForumAttentionResult> completion);
};
