/*
 * Declares the deletion call, whose result is an ATResult over a plain string and so needs no
 * model header.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendDelResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendDelResult";
};

// GET /trend/del: deletes a trend.
class ATTrendDelFacade final : public ATMethodFacade {
public:
    ATTrendDelFacade();
    void deltrendId(int32_t trendId, ATCompletion<ATTrendDelResult> completion);
};
