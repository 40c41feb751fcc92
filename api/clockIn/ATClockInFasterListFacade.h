/*
 * Declares the quick list request of one clock-in and the result type its completion takes.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/clockIn/ATClockInDetailModel.h"

// The payload is the whole detail model and not a bare list, so members that an answer does not
// fill keep their defaults.
struct ATClockInFasterListResult : ATResult<ATClockInDetailModel> {
    static constexpr const char* className = "ATClockInFasterListResult";
};

// GET /clockIn/fasterList: the quick check-in records of a clock-in.
class ATClockInFasterListFacade final : public ATMethodFacade {
public:
    ATClockInFasterListFacade();
    void fasterListclockInId(int32_t clockInId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                             ATCompletion<ATClockInFasterListResult> completion);
};
