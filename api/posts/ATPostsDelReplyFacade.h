/*
 * Declares the request that removes a reply, with a string result. The reply's id alone is not
 * enough: callers must also know its post.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATPostsDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATPostsDelReplyResult";
};

// POST /posts/delReply: deletes a reply to a post.
class ATPostsDelReplyFacade final : public ATMethodFacade {
public:
    ATPostsDelReplyFacade();
    void delReplypostsReplyId(int32_t postsReplyId, int32_t postsId, ATCompletion<ATPostsDelReplyResult> completion);
};
