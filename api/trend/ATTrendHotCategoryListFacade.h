/*
 * Pairs the hot page's request with its answer: the completion receives a result wrapping one
 * ATTrendHotModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendHotModel.h"

struct ATTrendHotCategoryListResult : ATResult<ATTrendHotModel> {
    static constexpr const char* className = "ATTrendHotCategoryListResult";
};

// GET /trend/hotCategoryList: one page of the hot page.
class ATTrendHotCategoryListFacade final : public ATMethodFacade {
public:
    ATTrendHotCategoryListFacade();
    // Neither id has a default, so pass std::nullopt for a first page, which has no earlier answer
    // to take them from.
    void hotCategoryListlimit(int32_t limit, std::optional<std::string> maxId, std::optional<std::string> lastId,
                              ATCompletion<ATTrendHotCategoryListResult> completion);
};
