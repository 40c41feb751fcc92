#pragma once

// Conversions between FFmpeg frames and kit pictures and sound, for the .cpp files of kit/media only
// (this header names FFmpeg types).

#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include "kit/graphics/Image.h"
#include "kit/media/MediaReader.h"

struct SwsContext;
struct SwrContext;

namespace kit::media {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
inline FramePtr makeFrame()
{
    return FramePtr(av_frame_alloc());
}

// How a picture fills a frame of another shape.
enum class FrameFit { fill, aspectFit, aspectFill };

// Scales and converts pictures; keeps its FFmpeg context between calls of the same shape. One per
// thread.
class FrameScaler final {
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // A decoded video frame as an opaque picture at scale 1, turned by `rotation` degrees clockwise.
    // `maxPixels` > 0 scales it down to at most that many pixels first. nullptr on failure.
    ImagePtr toImage(const AVFrame* frame, int rotation = 0, int64_t maxPixels = 0);
    // A picture into a new frame of `width` x `height` in `format`, placed by `fit` (aspect fit leaves
    // black bars). nullptr on failure.
    FramePtr fromImage(const Image& image, int width, int height, AVPixelFormat format, FrameFit fit);
    // A frame converted to another size and format (aspect fill crops the middle).
    FramePtr convert(const AVFrame* frame, int width, int height, AVPixelFormat format, FrameFit fit);

private:
    kit::lazy::Hold ffmpeg_ = useFFmpeg();
    SwsContext* context_ = nullptr;
};

// Resamples sound to one output format; keeps its context while the input format stays the same.
class AudioResampler final {
public:
    AudioResampler(int outRate, int outChannels, AVSampleFormat outFormat);
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Converted samples of `frame`, interleaved when the output format is packed; the number of
    // samples per channel is returned through `samples`. Empty on failure.
    std::vector<uint8_t> convert(const AVFrame* frame, int* samples);

private:
    kit::lazy::Hold ffmpeg_ = useFFmpeg();
    int outRate_;
    int outChannels_;
    AVSampleFormat outFormat_;
    SwrContext* context_ = nullptr;
    int inRate_ = 0;
    int inFormat_ = -1;
    int inChannels_ = 0;
};

// Premultiplied ARGB words (the kit's pixels) to straight BGRA bytes and back for opaque pictures:
// on a little-endian host the two are the same bytes with alpha 255.
inline bool isLittleEndianHost()
{
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

} // namespace kit::media
