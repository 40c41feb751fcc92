/*
 * Declares the reply request and wraps the resulting reply model in its own result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/posts/ATPostsReplyModel.h"

struct ATPostsAddReplyResult : ATResult<ATPostsReplyModel> {
    static constexpr const char* className = "ATPostsAddReplyResult";
};

// POST /posts/addReply: replies to a post or to one of its replies (replyId).
class ATPostsAddReplyFacade final : public ATMethodFacade {
public:
    ATPostsAddReplyFacade();
    // replyId comes before postsId and both are int32_t, so swapped arguments would compile
    // without complaint.
    void addReplyreplyId(int32_t replyId, int32_t postsId, std::optional<std::string> images,
                         std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                         ATCompletion<ATPostsAddReplyResult> completion);
};
