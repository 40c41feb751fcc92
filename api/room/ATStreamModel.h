/*
 * Holds the names and URLs of a room's stream and walks them by name.
 */
#pragma once

#include <cstdint>
#include <string>

// The stream of a live room.
struct ATStreamModel {
    static constexpr const char* className = "ATStreamModel";

    int32_t roomId = 0;
    std::string playUrl;
    std::string snapshot;
    std::string streamName;
    std::string streamUrl;

    // Not const, so a visitor may write to the members and a const object cannot be walked.
    template <class Visitor> void fields(Visitor& v)
    {
        v("roomId", roomId);
        v("playUrl", playUrl);
        v("snapshot", snapshot);
        v("streamName", streamName);
        v("streamUrl", streamUrl);
    }
};
