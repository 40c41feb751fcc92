/*
 * Declares the detail request and its result around ATPostsDetailModel. That model has a lastId of
 * its own, the counterpart of the optional lastId taken here.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/posts/ATPostsDetailModel.h"

struct ATPostsDetailResult : ATResult<ATPostsDetailModel> {
    static constexpr const char* className = "ATPostsDetailResult";
};

// GET /posts/detail: a post with a page of its replies.
class ATPostsDetailFacade final : public ATMethodFacade {
public:
    ATPostsDetailFacade();
    void detaillimit(int32_t limit, int32_t postsId, std::optional<std::string> lastId,
                     ATCompletion<ATPostsDetailResult> completion);
};
