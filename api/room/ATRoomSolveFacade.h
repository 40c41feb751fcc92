/*
 * Pairs the /room/solve request with a reply that carries one ATSolveModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATSolveModel.h"

struct ATRoomSolveResult : ATResult<ATSolveModel> {
    static constexpr const char* className = "ATRoomSolveResult";
};

// POST /room/solve: asks the host a paid question.
class ATRoomSolveFacade final : public ATMethodFacade {
public:
    ATRoomSolveFacade();
    // The three leading integers share a type, so a swapped order still compiles; keep amount,
    // giftId, roomId.
    void solveamount(int32_t amount, int32_t giftId, int32_t roomId, std::optional<std::string> question,
                     ATCompletion<ATRoomSolveResult> completion);
};
