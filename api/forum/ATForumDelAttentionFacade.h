/*
 * Declares the request that unfollows a topic, the counterpart of ATForumAttentionFacade.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// Carries plain text, so the topic's new state is not returned as a model.
struct ATForumDelAttentionResult : ATResult<std::string> {
    static constexpr const char* className = "ATForumDelAttentionResult";
};

// POST /forum/delAttention: unfollows a topic.
class ATForumDelAttentionFacade final : public ATMethodFacade {
public:
    ATForumDelAttentionFacade();
    void delAttentionforumId(int32_t forumId, ATCompletion<ATForumDelAttentionResult> completion);
};
