/*
 * Declares the topic creation request, whose result carries a topic model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/forum/ATForumModel.h"

struct ATForumAddResult : ATResult<ATForumModel> {
    static constexpr const char* className = "ATForumAddResult";
};

// POST /forum/add: creates a topic with its first post.
class ATForumAddFacade final : public ATMethodFacade {
public:
    ATForumAddFacade();
    // The first four parameters have the same type, and their order is goods, images, content,
    // title. Swapped arguments compile and send a text under the wrong key.
    void addgoods(std::optional<std::string> goods, std::optional<std::string> images,
                  std::optional<std::string> content, std::optional<std::string> title,
                  std::optional<std::vector<std::string>> atUserIds, ATCompletion<ATForumAddResult> completion);
};
