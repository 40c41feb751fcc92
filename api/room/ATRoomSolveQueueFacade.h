/*
 * Declares the queueing request, whose reply carries an ATSolveQueueModel instead of the
 * ATSolveModel of /room/solve.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATSolveQueueModel.h"

struct ATRoomSolveQueueResult : ATResult<ATSolveQueueModel> {
    static constexpr const char* className = "ATRoomSolveQueueResult";
};

// POST /room/solveQueue: queues a paid question.
class ATRoomSolveQueueFacade final : public ATMethodFacade {
public:
    ATRoomSolveQueueFacade();
    // Takes its arguments in the same order as solveamount, so the two calls differ only in the
    // completion type.
    void solveQueueamount(int32_t amount, int32_t giftId, int32_t roomId, std::optional<std::string> question,
                          ATCompletion<ATRoomSolveQueueResult> completion);
};
