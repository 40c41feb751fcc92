/*
 * Declares the topic search and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/forum/ATForumsSearchModel.h"

struct ATForumSearchResult : ATResult<ATForumsSearchModel> {
    static constexpr const char* className = "ATForumSearchResult";
};

// POST /forum/search: one page of topics found by title.
class ATForumSearchFacade final : public ATMethodFacade {
public:
    ATForumSearchFacade();
    // Pages by number and not by lastId, so a caller advances by raising page and can compare it
    // with the result's pageCount.
    void searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                     ATCompletion<ATForumSearchResult> completion);
};
