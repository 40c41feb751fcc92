#pragma once

#include <cstdint>

#include "api/room/ATRoomModel.h"

// The live screens other features open (core/ScreenRouter.h).

// The way into a live room: loads the room ("room" record, of which only its id is used, or a bare
// "roomId") and opens its live room or its end page.
struct XQLiveRoomTempRoute {
    static constexpr const char* className = "XQLiveRoomTempViewController";
    ATRoomModel room;
    int64_t roomId = 0;

    template <class V> void fields(V& v)
    {
        v("room", room);
        v("roomId", roomId);
    }
};

// The reward rankings of a room (its overall and its day's ranking).
struct XQLiveRewardRankRoute {
    static constexpr const char* className = "XQLiveRewardRankViewController";
    ATRoomModel room;

    template <class V> void fields(V& v) { v("room", room); }
};
