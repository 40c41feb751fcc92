/*
 * Declares the request for one room, keyed by roomId, whose reply carries an ATRoomDetailModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATRoomDetailModel.h"

// Adds only the class name; the payload type comes from ATResult.
struct ATRoomSmallResult : ATResult<ATRoomDetailModel> {
    static constexpr const char* className = "ATRoomSmallResult";
};

// GET /room/small: refreshes a live room (the heartbeat).
class ATRoomSmallFacade final : public ATMethodFacade {
public:
    ATRoomSmallFacade();
    void smallroomId(int32_t roomId, ATCompletion<ATRoomSmallResult> completion);
};
