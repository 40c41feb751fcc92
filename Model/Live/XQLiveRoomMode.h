#pragma once

#include <cstdint>
#include <optional>

// The viewer's role in a live room: watching, another viewer consulting the host, or the viewer
// consulting the host. The live room and the gift layer it hosts share it.
enum class XQLiveRoomMode : int {
    audience = 0,
    otherConsulting = 1,
    myConsulting = 2,
};

inline std::optional<XQLiveRoomMode> XQLiveRoomModeFromRaw(int64_t raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<XQLiveRoomMode>(raw);
}
