/*
 * Declares the room request and its result, built on ATRoomDetailModel, which brings the room, its
 * gifts and the question queue together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/room/ATRoomDetailModel.h"

struct ATRoomDetailResult : ATResult<ATRoomDetailModel> {
    static constexpr const char* className = "ATRoomDetailResult";
};

// GET /room/detail: loads a live room.
class ATRoomDetailFacade final : public ATMethodFacade {
public:
    ATRoomDetailFacade();
    void detailroomId(int32_t roomId, ATCompletion<ATRoomDetailResult> completion);
};
