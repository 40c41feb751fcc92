#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATPostsLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATPostsLightResult";
};

// POST /posts/light: lights (likes) a reply to a post.
class ATPostsLightFacade final : public ATMethodFacade {
public:
    ATPostsLightFacade();
    void lightpostsReplyId(int32_t postsReplyId, int32_t postsId, ATCompletion<ATPostsLightResult> completion);
};
