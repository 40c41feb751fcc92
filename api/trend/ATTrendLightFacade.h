#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendLightResult";
};

// POST /trend/light: lights (likes) a reply to a trend.
class ATTrendLightFacade final : public ATMethodFacade {
public:
    ATTrendLightFacade();
    void lighttrendReplyId(int32_t trendReplyId, int32_t trendId, ATCompletion<ATTrendLightResult> completion);
};
