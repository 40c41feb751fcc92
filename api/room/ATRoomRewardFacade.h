#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATUsersModel.h"

struct ATRoomRewardResult : ATResult<ATUsersModel> {
    static constexpr const char* className = "ATRoomRewardResult";
};

// POST /room/reward: sends a gift; the answer is the member with the new balance.
class ATRoomRewardFacade final : public ATMethodFacade {
public:
    ATRoomRewardFacade();
    void rewardgiftId(int32_t giftId, int32_t solveId, int32_t roomId, ATCompletion<ATRoomRewardResult> completion);
};
