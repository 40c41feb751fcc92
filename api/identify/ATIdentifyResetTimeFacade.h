/*
 * Declares the reminder request and its result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The payload is text; the numeric resetTime is a field of ATIdentifyDetailModel instead.
struct ATIdentifyResetTimeResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyResetTimeResult";
};

// POST /identify/resetTime: reminds the experts of a request.
class ATIdentifyResetTimeFacade final : public ATMethodFacade {
public:
    ATIdentifyResetTimeFacade();
    void resetTimeidentifyId(int32_t identifyId, ATCompletion<ATIdentifyResetTimeResult> completion);
};
