/*
 * Pairs the delete request with ATPostsDelResult, which carries a plain string and so needs no
 * model header here.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATPostsDelResult : ATResult<std::string> {
    static constexpr const char* className = "ATPostsDelResult";
};

// POST /posts/del: deletes a post.
class ATPostsDelFacade final : public ATMethodFacade {
public:
    ATPostsDelFacade();
    void delpostsId(int32_t postsId, ATCompletion<ATPostsDelResult> completion);
};
