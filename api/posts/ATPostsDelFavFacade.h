/*
 * Declares the unlike request and its result, which carries an ATFollowListModel; that model is
 * included because the result is built on it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATFollowListModel.h"

struct ATPostsDelFavResult : ATResult<ATFollowListModel> {
    static constexpr const char* className = "ATPostsDelFavResult";
};

// POST /posts/delFav: takes back the like of a post.
class ATPostsDelFavFacade final : public ATMethodFacade {
public:
    ATPostsDelFavFacade();
    void delFavpostsId(int32_t postsId, ATCompletion<ATPostsDelFavResult> completion);
};
