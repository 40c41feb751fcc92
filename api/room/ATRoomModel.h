/*
 * Describes a room along with its host and stream. Both nested models are held by value, so their
 * headers are included in full; numbers start at zero, which for status means not live.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/room/ATStreamModel.h"
#include "api/users/ATKolModel.h"

// One live room; `status` 1 is live.
struct ATRoomModel {
    static constexpr const char* className = "ATRoomModel";

    int32_t roomId = 0;
    std::string leancloudRoomId;
    std::string subject;
    int32_t online = 0;
    int32_t maxOnline = 0;
    std::string cover;
    int32_t status = 0;
    ATKolModel kol;
    ATStreamModel stream;
    std::string streamVodUrl;
    std::string marked;
    std::string forecast;
    std::string formatTime;
    int32_t isAttention = 0;
    std::string about;

    // The keys are spelled like the members. A new member needs its own line here, or visitors
    // will not see it.
    template <class Visitor> void fields(Visitor& v)
    {
        v("roomId", roomId);
        v("leancloudRoomId", leancloudRoomId);
        v("subject", subject);
        v("online", online);
        v("maxOnline", maxOnline);
        v("cover", cover);
        v("status", status);
        v("kol", kol);
        v("stream", stream);
        v("streamVodUrl", streamVodUrl);
        v("marked", marked);
        v("forecast", forecast);
        v("formatTime", formatTime);
        v("isAttention", isAttention);
        v("about", about);
    }
};
