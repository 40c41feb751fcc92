/*
 * Declares the recommendation request. Its result carries a list model from the trend group, and
 * paging uses an integer where the post list and detail use lastId.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATMoreRecommendListModel.h"

struct ATPostsMoreRecommendResult : ATResult<ATMoreRecommendListModel> {
    static constexpr const char* className = "ATPostsMoreRecommendResult";
};

// GET /posts/moreRecommend: the recommendations under a post, by page number.
class ATPostsMoreRecommendFacade final : public ATMethodFacade {
public:
    ATPostsMoreRecommendFacade();
    void moreRecommendpage(int32_t page, ATCompletion<ATPostsMoreRecommendResult> completion);
};
