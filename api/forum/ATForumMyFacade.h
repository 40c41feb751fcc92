/*
 * Declares the request for a member's topics and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATMyForumModel.h"

// The payload is ATMyForumModel from the users group and not the ATForumListModel that the general
// topic list uses.
struct ATForumMyResult : ATResult<ATMyForumModel> {
    static constexpr const char* className = "ATForumMyResult";
};

// GET /forum/my: one page of a member's topics.
class ATForumMyFacade final : public ATMethodFacade {
public:
    ATForumMyFacade();
    void mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                 ATCompletion<ATForumMyResult> completion);
};
