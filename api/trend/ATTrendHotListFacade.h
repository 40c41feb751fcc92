/*
 * Ties the category feed request to ATTrendListModel, the page model the following feed also uses,
 * under a result struct of its own so the two results stay distinct types.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendListModel.h"

struct ATTrendHotListResult : ATResult<ATTrendListModel> {
    static constexpr const char* className = "ATTrendHotListResult";
};

// GET /trend/hotList: one page of a hot category's feed.
class ATTrendHotListFacade final : public ATMethodFacade {
public:
    ATTrendHotListFacade();
    void hotListtrendHotCategoryId(int32_t trendHotCategoryId, int32_t limit, std::optional<std::string> lastId,
                                   ATCompletion<ATTrendHotListResult> completion);
};
