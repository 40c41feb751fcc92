#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATSellStatusResult : ATResult<std::string> {
    static constexpr const char* className = "ATSellStatusResult";
};

// POST /sell/status: sets a reminder for a release (status 1).
class ATSellStatusFacade final : public ATMethodFacade {
public:
    ATSellStatusFacade();
    void statusstatus(int32_t status, int32_t sellId, ATCompletion<ATSellStatusResult> completion);
};
