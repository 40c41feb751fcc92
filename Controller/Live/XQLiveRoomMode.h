#pragma once

#include <cstdint>
#include <optional>
#include <string>

// kInteractionPoolHeight, the height the pool strip takes at the top of the chat area.
#include "View/Live/XQInteractionPoolView.h"

// The viewer's role in a live room: watching, another viewer consulting the host, or the viewer
// consulting the host.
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

// The input restriction of a live room's input bars: open, on the other member's blacklist, barred
// from speaking, or not joined.
enum class XQChatBlacklistType : int {
    outList = 0,
    inList = 1,
    forbidSpeaking = 2,
    failed = 3,
};

// The height of the live video in the portrait room: the screen width x 0.6266667.
double liveVideoHeight();

// Whether an address is a server's (http or https): the media player opens any other address as a
// local file, so the live screens hand it nothing else.
inline bool liveIsWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
