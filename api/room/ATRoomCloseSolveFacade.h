/*
 * Declares the request that closes a consultation. The string result carries no updated
 * ATSolveModel, so callers get no refreshed record from it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATRoomCloseSolveResult : ATResult<std::string> {
    static constexpr const char* className = "ATRoomCloseSolveResult";
};

// POST /room/closeSolve: closes a consultation.
class ATRoomCloseSolveFacade final : public ATMethodFacade {
public:
    ATRoomCloseSolveFacade();
    void closeSolvesolveId(int32_t solveId, int32_t roomId, ATCompletion<ATRoomCloseSolveResult> completion);
};
