/*
 * Declares the article search request and its result type, which wraps the search page model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsSearchModel.h"

struct ATNewsSearchResult : ATResult<ATNewsSearchModel> {
    static constexpr const char* className = "ATNewsSearchResult";
};

// POST /news/search: one page of articles found.
class ATNewsSearchFacade final : public ATMethodFacade {
public:
    ATNewsSearchFacade();
    // Paging here goes by page number together with limit, not by a lastId as in the news lists.
    void searchlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                     ATCompletion<ATNewsSearchResult> completion);
};
