/*
 * Pairs the recommendation request with an ATMoreRecommendListModel answer.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATMoreRecommendListModel.h"

struct ATTrendMoreRecommendResult : ATResult<ATMoreRecommendListModel> {
    static constexpr const char* className = "ATTrendMoreRecommendResult";
};

// GET /trend/moreRecommend: the recommendations under a trend.
class ATTrendMoreRecommendFacade final : public ATMethodFacade {
public:
    ATTrendMoreRecommendFacade();
    // trendId and page are both int32_t, so swapping them compiles and asks about the wrong trend.
    void moreRecommendtrendId(int32_t trendId, int32_t page, std::optional<std::string> lastId,
                              ATCompletion<ATTrendMoreRecommendResult> completion);
};
