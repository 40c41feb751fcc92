#pragma once

// Writing movie files (H.264 video, AAC sound) over FFmpeg, for the writer, the exporter, the
// recorder and the sample library. Internal to kit/media: this header names FFmpeg types.

#include <memory>
#include <string>

#include "kit/media/FrameConvert.h"
#include "kit/media/MediaError.h"
#include "kit/media/MovieSettings.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVAudioFifo;
struct AVPacket;
struct AVStream;

namespace kit::media {

// Writes to a temporary name beside the target and renames it over the target only when finish()
// succeeds, so a failed or cancelled write never leaves a partial file under the target's name
// (a live HLS stream is written in place instead: see MovieSettings).
// Not thread-safe: one thread at a time.
class MovieEncoder final {
public:
    static std::unique_ptr<MovieEncoder> create(const std::string& path, const MovieSettings& settings, Error* error);
    ~MovieEncoder(); // cancels an unfinished file

    const MovieSettings& settings() const { return settings_; }

    // A frame of the encoder's size in YUV 4:2:0, shown at `seconds`. Frames that are not later than
    // the one before are dropped (true is answered: nothing failed).
    bool addVideoFrame(const AVFrame* frame, double seconds, Error* error);
    // A picture scaled into the encoder's size by `fit`.
    bool addImage(const Image& image, double seconds, FrameFit fit, Error* error);
    // A decoded frame of any size and format, scaled by `fit`.
    bool addAnyVideoFrame(const AVFrame* frame, double seconds, FrameFit fit, Error* error);
    // Interleaved float samples (`samples` per channel, the encoder's channel count), the first one
    // at `seconds`. A gap or overlap of more than one AAC frame moves the sound to the given time.
    bool addAudio(const float* interleaved, int samples, double seconds, Error* error);

    // Time of the last video frame written, or -1.
    double lastVideoTime() const { return lastVideoTime_; }
    int videoFramesWritten() const { return videoFrames_; }

    // Flushes, writes the index and renames the file into place.
    bool finish(Error* error);
    // Drops the temporary file.
    void cancel();

    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

private:
    MovieEncoder() = default;
    bool open(const std::string& path, const MovieSettings& settings, Error* error);
    bool sendAndWrite(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, Error* error);
    bool drainAudioFifo(bool flushAll, Error* error);
    bool writeSegmentedHeader(Error* error);

    kit::lazy::Hold ffmpeg_ = useFFmpeg(); // first: let go after the contexts below
    MovieSettings settings_;
    std::string path_;
    std::string tempPath_;
    AVFormatContext* output_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVPacket* packet_ = nullptr;
    FrameScaler scaler_;
    int64_t lastVideoPts_ = INT64_MIN;
    double lastVideoTime_ = -1;
    int videoFrames_ = 0;
    int64_t nextAudioPts_ = INT64_MIN; // in samples
    bool segmented_ = false;           // a live HLS stream
    bool segmentedHeaderWritten_ = false;
    double nextKeyFrameTime_ = -1e300; // segmented: the next frame at or past this starts a segment
    bool finished_ = false;
    bool failed_ = false;
};

} // namespace kit::media
