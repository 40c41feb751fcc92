#pragma once

#include <cstdint>
#include <optional>
#include <string>

// kInteractionPoolHeight, the height the pool strip takes at the top of the chat area.
#include "View/Live/XQInteractionPoolView.h"

#include "Model/Live/XQLiveRoomMode.h"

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
