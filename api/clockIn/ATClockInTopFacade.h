/*
 * Declares the paged ranking request of a clock-in and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/clockIn/ATClockInTopModel.h"

struct ATClockInTopResult : ATResult<ATClockInTopModel> {
    static constexpr const char* className = "ATClockInTopResult";
};

// GET /clockIn/top: one page of a clock-in's ranking.
class ATClockInTopFacade final : public ATMethodFacade {
public:
    ATClockInTopFacade();
    // type and clockInId are both int32_t and stand side by side, so swapped arguments compile
    // without complaint.
    void toptype(int32_t type, int32_t clockInId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                 ATCompletion<ATClockInTopResult> completion);
};
