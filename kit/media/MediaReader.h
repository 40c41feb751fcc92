#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/LazyLibrary.h"
#include "kit/media/MediaError.h"

struct AVFrame;

// Reading media over FFmpeg: one demuxer and its decoders for an address (a file path, a file://
// address, an http(s) address of a progressive file, a live MPEG-TS or HLS stream), or several
// files played one after the other as one timeline. This is the entry point through which every
// outside byte reaches FFmpeg (players, exporter, library thumbnails), so it refuses what it does
// not need: only file or web protocols per address, a list of container formats, a size limit on
// pictures, and every blocking read ends on cancellation or when no data has come for the stall
// time-out measured on kit::Clock.
namespace kit::media {

// FFmpeg's libraries stay loaded while a use is alive. Everything that calls FFmpeg or keeps what it
// made (contexts, frames, packets, its decoders' threads) keeps one for as long, so no call and no
// object of FFmpeg outlives its libraries. Some seconds (kFFmpegIdleSeconds, on the main run loop)
// after the last use ends the libraries are let go (kit::lazy::release): a program that played a
// movie or a sound once does not keep FFmpeg and the libraries it brings mapped. The next use loads
// them again, which costs about 35 ms of the thread that first calls FFmpeg (some seventy libraries
// opened and relocated) and 4 ms of the main loop for closing them: the idle time is long enough that
// uses one after the other (a list's thumbnails, the next movie in a feed) load them once, and short
// enough that the launch sound's libraries are gone before the first screens after it load.
kit::lazy::Hold useFFmpeg();
inline constexpr double kFFmpegIdleSeconds = 2;
// The same for libavfilter (the photo looks), a group of its own that keeps FFmpeg's libraries
// mapped while it is loaded: a look filter keeps one beside its use of FFmpeg.
kit::lazy::Hold useFilters();

// Shared between a reader on a background thread and its owner: cancel() makes a blocked read
// return at once (within FFmpeg's 0.1 s polling); a read that sees no progress for `stallTimeout`
// seconds of kit::Clock time fails with a time-out.
struct ReadControl {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> timedOut{false};
    std::atomic<double> lastProgress{0};
    std::atomic<double> stallTimeout{10};

    void cancel() { cancelled.store(true); }
    // Marks progress now (called before and after every read).
    void touch();
    // Whether a blocked read should give up; sets timedOut when it is for lack of data.
    bool shouldInterrupt();
};

struct StreamInfo {
    double duration = 0; // seconds; 0 when unknown (a live stream)
    bool live = false;
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0; // decoded picture size, before rotation
    int height = 0;
    int rotation = 0; // degrees clockwise that the picture is turned for display
    double frameRate = 0;
    int sampleRate = 0;
    int channels = 0;
    std::string videoCodec; // FFmpeg's codec names ("h264", "aac")
    std::string audioCodec;
    std::string formatName;

    // Size as displayed (rotation applied).
    int displayWidth() const { return rotation % 180 ? height : width; }
    int displayHeight() const { return rotation % 180 ? width : height; }
};

enum class ReadResult { video, audio, end, error };

class MediaReader final {
public:
    struct Options {
        bool decodeVideo = true;
        bool decodeAudio = true;
        int videoThreads = 2; // decoder threads for video (0: as many as FFmpeg likes)
        // Only http(s) addresses are opened (a server's address: never a local file).
        bool serverAddressesOnly = false;
        std::shared_ptr<ReadControl> control; // made when absent
    };

    // Opens one address. Blocks while it connects and probes. nullptr with `error` filled when the
    // address is refused, cannot be read, is not media or holds nothing to decode.
    static std::unique_ptr<MediaReader> open(const std::string& url, const Options& options, Error* error);
    // Opens files played one after the other; their durations add up to one timeline.
    static std::unique_ptr<MediaReader> openSegments(const std::vector<std::string>& urls, const Options& options,
                                                     Error* error);
    // Opens bytes held in memory (tests and fuzzing): the same demuxers and checks as a file.
    static std::unique_ptr<MediaReader> openMemory(std::string_view bytes, const Options& options, Error* error);
    ~MediaReader();

    const StreamInfo& info() const { return info_; }
    ReadControl& control() { return *control_; }

    // The next decoded frame in decode order, into `frame` (unreferenced first). `error` is filled on
    // ReadResult::error (a time-out, cancellation or damaged data that stops the read).
    ReadResult read(AVFrame* frame, Error* error);
    // Seconds on the timeline at which a frame returned by read() is shown.
    double frameTime(const AVFrame* frame, ReadResult kind) const;
    // Moves to the last key frame at or before `seconds`; frames before it are then read and should
    // be skipped by the caller up to the wanted time. False when the source cannot seek.
    bool seek(double seconds, Error* error);

    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    struct Segment;

private:
    MediaReader() = default;
    bool openSegment(size_t index, Error* error);

    kit::lazy::Hold ffmpeg_ = useFFmpeg(); // first: let go after the segments below
    std::vector<std::string> urls_;
    std::vector<double> offsets_; // start of each segment on the timeline
    std::string memory_;
    bool fromMemory_ = false;
    Options options_;
    std::shared_ptr<ReadControl> control_;
    StreamInfo info_;
    bool haveInfo_ = false;
    size_t current_ = 0;
    std::unique_ptr<Segment> segment_;
};

// FFmpeg's own console messages: off, unless KIV_LOG_LEVEL=debug asks for them. Called by every
// entry point of the media layer; cheap while the libraries stay loaded (set again after a reload).
void configureFFmpegLogging();

// Whether an address may be opened at all: a local path or file:// address, or http(s).
bool isOpenableMediaAddress(const std::string& url);

// Reads the media at `url` far enough to know its streams (blocking). nullopt-like: `ok` false with
// `error` filled when it cannot be read.
struct ProbeResult {
    bool ok = false;
    StreamInfo info;
    Error error;
};
ProbeResult probeMedia(const std::string& url);

} // namespace kit::media
