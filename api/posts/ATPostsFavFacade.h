/*
 * Declares the like request; its result carries the same model as the unlike result but stays a
 * separate type with its own className.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

struct ATPostsFavResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATPostsFavResult";
};

// POST /posts/fav: likes a post.
class ATPostsFavFacade final : public ATMethodFacade {
public:
    ATPostsFavFacade();
    void favpostsId(int32_t postsId, ATCompletion<ATPostsFavResult> completion);
};
