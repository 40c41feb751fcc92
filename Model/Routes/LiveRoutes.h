#pragma once

#include <cstdint>

#include "api/room/ATRoomModel.h"
#include "api/users/ATUsersModel.h"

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

// The logged-in member's consulting reports ("提问报告"), opened with the member's profile.
struct XQLiveReportListRoute {
    static constexpr const char* className = "XQLiveReportListViewController";
    ATUsersModel userInfo;

    template <class V> void fields(V& v) { v("userInfo", userInfo); }
};

// The host application form ("我要当主播").
struct XQKolApplyRoute {
    static constexpr const char* className = "XQKolApplyViewController";
    template <class V> void fields(V&) {}
};
