/*
 * Declares the detail call, whose result is an ATResult over ATTrendDetailModel. That model has a
 * `lastId` of its own, the same name as the optional argument here.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendDetailModel.h"

struct ATTrendDetailResult : ATResult<ATTrendDetailModel> {
    static constexpr const char* className = "ATTrendDetailResult";
};

// GET /trend/detail: a trend with a page of its replies.
class ATTrendDetailFacade final : public ATMethodFacade {
public:
    ATTrendDetailFacade();
    void detaillimit(int32_t limit, int32_t trendId, std::optional<std::string> lastId,
                     ATCompletion<ATTrendDetailResult> completion);
};
