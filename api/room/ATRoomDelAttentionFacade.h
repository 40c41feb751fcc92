#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATRoomDelAttentionResult : ATResult<std::string> {
    static constexpr const char* className = "ATRoomDelAttentionResult";
};

// POST /room/delAttention: turns the go-live reminder of a room off.
class ATRoomDelAttentionFacade final : public ATMethodFacade {
public:
    ATRoomDelAttentionFacade();
    void delAttentionroomId(int32_t roomId, ATCompletion<ATRoomDelAttentionResult> completion);
};
