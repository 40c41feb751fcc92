#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATRewardTopListModel.h"

struct ATRoomRewardTopResult : ATResult<ATRewardTopListModel> {
    static constexpr const char* className = "ATRoomRewardTopResult";
};

// GET /room/rewardTop: one page of a room's reward ranking (type 0 overall, 1 the day).
class ATRoomRewardTopFacade final : public ATMethodFacade {
public:
    ATRoomRewardTopFacade();
    void rewardToptype(int32_t type, int32_t limit, int32_t roomId, std::optional<std::string> lastId,
                       ATCompletion<ATRoomRewardTopResult> completion);
};
