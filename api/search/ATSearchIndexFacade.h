/*
 * Declares the member search, whose reply carries an ATSearchUsersModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/search/ATSearchUsersModel.h"

struct ATSearchIndexResult : ATResult<ATSearchUsersModel> {
    static constexpr const char* className = "ATSearchIndexResult";
};

// POST /search/index: one page of members found.
class ATSearchIndexFacade final : public ATMethodFacade {
public:
    ATSearchIndexFacade();
    // Paging is by number here, not by lastId, and the reply reports page and pageCount.
    void indexlimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                    ATCompletion<ATSearchIndexResult> completion);
};
