#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATRoomAttentionResult : ATResult<std::string> {
    static constexpr const char* className = "ATRoomAttentionResult";
};

// POST /room/attention: turns the go-live reminder of a room on.
class ATRoomAttentionFacade final : public ATMethodFacade {
public:
    ATRoomAttentionFacade();
    void attentionroomId(int32_t roomId, ATCompletion<ATRoomAttentionResult> completion);
};
