/*
 * Declares the publishing request, whose completion receives a post model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/posts/ATPostsModel.h"

struct ATPostsAddResult : ATResult<ATPostsModel> {
    static constexpr const char* className = "ATPostsAddResult";
};

// POST /posts/add: publishes a post in a topic.
class ATPostsAddFacade final : public ATMethodFacade {
public:
    ATPostsAddFacade();
    // goods and images each take one string, so several items must be packed by the caller, while
    // atUserIds takes a list of strings.
    void addforumId(int32_t forumId, std::optional<std::string> goods, std::optional<std::string> images,
                    std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                    ATCompletion<ATPostsAddResult> completion);
};
