/*
 * Declares the request for one page of a news category, with a named result type around the page
 * model. The page arrives through the completion, not as a return value.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsListModel.h"

struct ATNewsListResult : ATResult<ATNewsListModel> {
    static constexpr const char* className = "ATNewsListResult";
};

// GET /news/list: one page of a news category.
class ATNewsListFacade final : public ATMethodFacade {
public:
    ATNewsListFacade();
    void listlimit(int32_t limit, int32_t newsTitleId, std::optional<std::string> lastId,
                   ATCompletion<ATNewsListResult> completion);
};
