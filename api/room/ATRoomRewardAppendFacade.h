/*
 * Declares the request that raises a queued question's amount. Its result carries an
 * ATSolveQueueModel, so the answer has the shape of a queue entry.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATSolveQueueModel.h"

struct ATRoomRewardAppendResult : ATResult<ATSolveQueueModel> {
    static constexpr const char* className = "ATRoomRewardAppendResult";
};

// POST /room/rewardAppend: adds coins to a queued question.
class ATRoomRewardAppendFacade final : public ATMethodFacade {
public:
    ATRoomRewardAppendFacade();
    void rewardAppendamount(int32_t amount, int32_t solveQueueId, ATCompletion<ATRoomRewardAppendResult> completion);
};
