/*
 * Declares the list request and its result. ATPostsListModel brings the posts together with their
 * forum and a lastId, matching the optional lastId of the request.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/posts/ATPostsListModel.h"

struct ATPostsListResult : ATResult<ATPostsListModel> {
    static constexpr const char* className = "ATPostsListResult";
};

// GET /posts/list: one page of a topic's posts.
class ATPostsListFacade final : public ATMethodFacade {
public:
    ATPostsListFacade();
    void listlimit(int32_t limit, int32_t type, int32_t forumId, std::optional<std::string> lastId,
                   ATCompletion<ATPostsListResult> completion);
};
