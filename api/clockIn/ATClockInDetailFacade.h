/*
 * Declares the clock-in detail request and the result type its completion takes.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/clockIn/ATClockInDetailModel.h"

// Shares its payload model with ATClockInFasterListResult; the separate type gives this request a
// class name of its own to register and look up.
struct ATClockInDetailResult : ATResult<ATClockInDetailModel> {
    static constexpr const char* className = "ATClockInDetailResult";
};

// GET /clockIn/detail: the page of one clock-in with its check-in records.
class ATClockInDetailFacade final : public ATMethodFacade {
public:
    ATClockInDetailFacade();
    void detailclockInId(int32_t clockInId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                         ATCompletion<ATClockInDetailResult> completion);
};
