#pragma once

#include "api/room/ATRoomModel.h"

// The gift layer a live room lays over itself (core/ScreenRouter.h): the room and whether it is
// shown full screen.
struct XQGiftRoute {
    static constexpr const char* className = "XQGiftViewController";
    ATRoomModel room;
    bool fullScreen = false;
    template <class V> void fields(V& v)
    {
        v("room", room);
        v("fullScreen", fullScreen);
    }
};
