/*
 * Declares the paged topic list request and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/forum/ATForumListModel.h"

struct ATForumListResult : ATResult<ATForumListModel> {
    static constexpr const char* className = "ATForumListResult";
};

// GET /forum/list: one page of topics.
class ATForumListFacade final : public ATMethodFacade {
public:
    ATForumListFacade();
    // limit comes before type, both int32_t: listlimit(20, 1, ...) asks for limit 20 and type 1.
    void listlimit(int32_t limit, int32_t type, std::optional<std::string> lastId,
                   ATCompletion<ATForumListResult> completion);
};
