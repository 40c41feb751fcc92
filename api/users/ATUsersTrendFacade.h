/*
 * Declares the paged request for one member's trends, whose reply data is an ATTrendListModel.
 */
#pragma once

#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendListModel.h"

struct ATUsersTrendResult : ATResult<ATTrendListModel> {
    static constexpr const char* className = "ATUsersTrendResult";
};

// GET /users/trend: a member's trends, paged by "lastId".
class ATUsersTrendFacade final : public ATMethodFacade {
public:
    ATUsersTrendFacade();
    // With std::nullopt as lastId the request carries no paging position.
    void trendlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                    ATCompletion<ATUsersTrendResult> completion);
};
