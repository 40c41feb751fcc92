#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

namespace sandbox {

class Store;

// The live rooms' streams and replays (room.json's "rooms"). A room on air (status 1) is an HLS
// stream at `/live/<roomId>/index.m3u8`: rolling MPEG-TS segments of 2 s, H.264 640 x 360 at
// 25 fps with AAC sound, drawn as they are due (the room's cover, its host's name, a clock of the
// stream's time, a moving dot) and a tone. Nothing is drawn until someone reads the stream, and
// the drawing stops once nobody has read it for `idleSeconds`; a stream that starts again begins
// anew. The playlist lists the latest segments and older ones are deleted.
//
// endLive() is the switch that ends a room's live: status 0 in the room's record, the stream's
// playlist closed with "#EXT-X-ENDLIST" (players end after the last segment), then every observer
// added with addLiveEndedObserver() is told, with the room's record (its "leancloudRoomId" names
// the room's IM conversation).
//
// A room's replay (`/live/<roomId>/replay.mp4`, the record's "streamVodUrl") is an MPEG-4 movie
// of kReplaySeconds with the index first and the same drawing, made once into the storage folder.
//
// Files live under "<storage>/live/<roomId>/". Thread-safe.
class LiveStreams final {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    static constexpr int kFrameRate = 25;
    static constexpr double kSegmentSeconds = 2;
    static constexpr int kListedSegments = 5;
    static constexpr double kReplaySeconds = 75;

    struct Options {
        double idleSeconds = 12;      // drawing stops this long after the last read
        double firstSegmentWait = 20; // a first read waits at most this for the first segment
        double prerollSeconds = 2;    // a new stream starts with this much already made
        // Every frame of a live stream is its first (the dot and the clock stand still), so a
        // picture of the room is the same whenever it is taken: for walks whose pictures repeat.
        bool stillPictures = false;
    };

    LiveStreams(Store& store, std::string storageFolder);
    LiveStreams(Store& store, std::string storageFolder, Options options);
    ~LiveStreams(); // stops every stream

    // The playlist of a room's stream; starts the stream when the room is on air and it is not
    // running, and waits for its first segment. For an ended room, the last playlist its stream
    // wrote, closed. Nullopt for a room that is not on air and has no stream, or that is unknown.
    std::optional<std::string> playlist(int64_t roomId);
    // A segment of a room's stream, nullopt for a name that is not one of its segments now.
    // Reading it keeps the stream running.
    std::optional<std::string> segment(int64_t roomId, const std::string& name);
    // The path of the room's replay, made when missing; "" for an unknown room or a failure.
    std::string replayPath(int64_t roomId);

    // Ends the room's live (see above). False when the room is unknown or not on air.
    bool endLive(int64_t roomId);
    using LiveEndedObserver = std::function<void(const kit::Json& room)>;
    // Observers are called on the thread that ended the live, after the playlist is closed.
    uint64_t addLiveEndedObserver(LiveEndedObserver observer);
    void removeLiveEndedObserver(uint64_t id);

    // Streams being drawn now.
    size_t runningStreams() const;
    // Stops every stream (the server stopping); later reads start them again.
    void stopAll();

    LiveStreams(const LiveStreams&) = delete;
    LiveStreams& operator=(const LiveStreams&) = delete;

private:
    struct Stream;
    std::shared_ptr<Stream> streamFor(int64_t roomId);
    kit::Json room(int64_t roomId) const;
    std::string folderFor(int64_t roomId) const;

    Store& store_;
    std::string storageFolder_;
    Options options_;
    mutable std::mutex mutex_;
    std::map<int64_t, std::shared_ptr<Stream>> streams_;
    std::map<uint64_t, LiveEndedObserver> observers_;
    uint64_t nextObserver_ = 1;
    std::mutex replayMutex_;
};

// The drawing of a live room's picture, shared by its stream and its replay.
struct LiveRoomLook {
    std::string hostName;
    std::string subject;
    kit::ImagePtr cover; // may be null
};

// The unchanging part of the picture (cover, host name and subject), made once per stream.
kit::ImagePtr drawLiveBackdrop(const LiveRoomLook& look);
// The picture at `seconds` of the stream over its backdrop.
kit::ImagePtr drawLiveFrame(const kit::Image& backdrop, double seconds);
// The clock of the picture: minutes and seconds of the stream's time ("01:00"), in its box.
std::string liveClockText(double seconds);
kit::Rect liveClockRect();
kit::ImagePtr drawLiveClock(double seconds);
// The whole seconds of the stream's time, also drawn as a row of blocks along the bottom edge (a
// bit each, lowest first), read back from a decoded picture; -1 when the row cannot be read.
int liveSecondsShown(const kit::Image& frame);

} // namespace sandbox
