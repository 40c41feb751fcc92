#pragma once

// The decoding side of a player: one background thread reads and decodes the item a bounded few
// frames ahead of what is shown; the main thread takes the frames that are due on kit::Clock.
// Internal to kit/media.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/media/MediaReader.h"
#include "kit/media/PhotoLook.h"

namespace kit::media {

class AudioOutput;

struct DecodedFrame {
    double time = 0; // seconds on the item's timeline
    ImagePtr image;
    ImagePtr raw;   // without a look
    PhotoLook look; // the look already applied to `image`
};

class PlaybackEngine final {
public:
    struct Options {
        std::vector<std::string> urls;
        size_t maxQueuedFrames = 4;
        double stallTimeout = 10;
        bool serverAddressesOnly = false; // MediaReader::Options
        // Pictures larger than this are scaled down while decoding (pixels; 0: full size).
        int64_t maxPicturePixels = 1920LL * 1920;
        bool playSound = true;
        float volume = 1; // 0 to 1, applied to every sample
        PhotoLook look;
    };
    // Called on the main run loop. `ready` once the item is open; `failed` once, for an error at
    // any time (the engine then stops).
    struct Events {
        std::function<void(const StreamInfo&)> ready;
        std::function<void(const Error&)> failed;
    };

    PlaybackEngine(Options options, Events events);
    // Stops decoding at once: a blocked read is interrupted and the thread is joined.
    ~PlaybackEngine();

    // --- Main thread -------------------------------------------------------------------------------
    // Drops the queued frames and makes the decoder continue from `seconds`. The first frame after
    // a seek is the one on show at that time.
    void seek(double seconds);
    void setLook(const PhotoLook& look);
    // The sound follows the player's rate.
    void setPlaying(bool playing);

    // Takes every queued frame due at `time` and returns the last of them (the earlier ones are
    // late and dropped); nullptr when none is due. With `wait`, it first blocks, for at most
    // `maxWaitSeconds` of real time, until the decoder has gone past `time` or ended, so that what
    // is shown does not depend on how fast the decoder thread ran (used on the virtual clock).
    std::optional<DecodedFrame> takeFrameAt(double time, bool wait, double maxWaitSeconds = 10);
    // The first queued frame without taking it (a paused player shows it after a seek).
    std::optional<DecodedFrame> peekFirstFrame(bool wait, double maxWaitSeconds = 10);
    // Time of the first queued frame; infinity when none is queued.
    double nextFrameTime();
    // The decoder reached the end of the item and every frame has been taken.
    bool isDrained();

    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Engines whose decoding thread is running, in this process (tests check that released players
    // stop).
    static int runningCount();

private:
    void run();
    bool waitForRoom(std::unique_lock<std::mutex>& lock);
    void handleVideo(struct AVFrame* frame, double time, uint64_t generation);
    void handleAudio(struct AVFrame* frame, uint64_t generation);
    void post(std::function<void()> task);
    bool waitCondition(std::unique_lock<std::mutex>& lock, double time);
    // The frame with the current look (decoded before a change of look, it gets the new one here).
    static DecodedFrame withLook(DecodedFrame frame, const PhotoLook& look);

    kit::lazy::Hold ffmpeg_ = useFFmpeg(); // first: the decoding thread ends before it is let go
    Options options_;
    Events events_;
    std::shared_ptr<ReadControl> control_;
    std::unique_ptr<AudioOutput> audio_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<DecodedFrame> queue_;
    uint64_t generation_ = 0; // counts seeks; frames of an older generation are dropped
    bool seekPending_ = false;
    double seekTarget_ = 0;
    bool ended_ = false;   // the decoder reached the end of the current generation
    bool stopped_ = false; // failed or cancelled: no more frames will come
    bool playing_ = false;
    PhotoLook look_;
    std::shared_ptr<bool> alive_; // cleared on destruction so posted events are dropped
    std::thread thread_;
};

} // namespace kit::media
