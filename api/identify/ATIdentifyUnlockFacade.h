#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATIdentifyUnlockResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyUnlockResult";
};

// POST /identify/unlock: releases a request an expert opened without a verdict.
class ATIdentifyUnlockFacade final : public ATMethodFacade {
public:
    ATIdentifyUnlockFacade();
    void unlockidentifyId(int32_t identifyId, ATCompletion<ATIdentifyUnlockResult> completion);
};
