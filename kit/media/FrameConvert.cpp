/*
 * Converts decoded frames to pictures, pictures to frames, and sound to one output format, using
 * libswscale and libswresample. Pictures bound for a frame are wrapped as a BGRA frame and go
 * through the general conversion, which crops or letterboxes by moving plane pointers over a black
 * frame. Each class keeps its library context between calls and rebuilds it when the input's shape
 * or format changes. Failures give a null or empty result.
 */
#include "kit/media/FrameConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kit::media {

namespace {

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// Clears the lowest bit, so 7 becomes 6. Formats with subsampled chroma share one colour sample
// between neighbouring pixels, so even offsets keep brightness and colour aligned.
int even(int v)
{
    return v & ~1;
}

// Where the source's part lands in the destination for each way of fitting.
void placement(int srcW, int srcH, int dstW, int dstH, FrameFit fit, Area& src, Area& dst)
{
    // Whole to whole is the result for plain fill, which stretches, and for equal aspects.
    src = {0, 0, srcW, srcH};
    dst = {0, 0, dstW, dstH};
    double srcAspect = double(srcW) / srcH;
    double dstAspect = double(dstW) / dstH;
    // Crops the source: 1920 x 1080 into 640 x 640 takes a 1080 x 1080 part starting at x = 420.
    if (fit == FrameFit::aspectFill) {
        if (srcAspect > dstAspect) {
            src.width = std::max(2, even(int(std::lround(srcH * dstAspect))));
            src.x = even((srcW - src.width) / 2);
        } else if (srcAspect < dstAspect) {
            src.height = std::max(2, even(int(std::lround(srcW / dstAspect))));
            src.y = even((srcH - src.height) / 2);
        }
    } else if (fit == FrameFit::aspectFit) {
        // Shrinks the destination instead: 1920 x 1080 into 640 x 640 lands in 640 x 360 at y =
        // 140, leaving bars above and below.
        if (srcAspect > dstAspect) {
            dst.height = std::max(2, even(int(std::lround(dstW / srcAspect))));
            dst.y = even((dstH - dst.height) / 2);
        } else if (srcAspect < dstAspect) {
            dst.width = std::max(2, even(int(std::lround(dstH * srcAspect))));
            dst.x = even((dstW - dst.width) / 2);
        }
    }
}

// Plane pointers moved to the pixel (x, y) of a frame in `format`.
void offsetPlanes(AVPixelFormat format, uint8_t* const in[4], const int linesize[4], int x, int y, uint8_t* out[4])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 4; ++p) {
        out[p] = in[p];
        if (!in[p] || !desc)
            continue;
        int step = 1;
        bool chroma = false;
        // The first component stored in the plane gives the byte distance between its pixels: 4
        // for BGRA, 2 for the interleaved chroma plane of NV12.
        for (int c = 0; c < desc->nb_components; ++c) {
            if (desc->comp[c].plane == p) {
                step = desc->comp[c].step;
                chroma = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (c == 1 || c == 2);
                break;
            }
        }
        // Subsampled planes have smaller coordinates: in 4:2:0, x = 420 is column 210 of a chroma
        // plane.
        int px = chroma ? x >> desc->log2_chroma_w : x;
        int py = chroma ? y >> desc->log2_chroma_h : y;
        out[p] = in[p] + static_cast<ptrdiff_t>(py) * linesize[p] + static_cast<ptrdiff_t>(px) * step;
    }
}

FramePtr blankFrame(int width, int height, AVPixelFormat format)
{
    FramePtr frame = makeFrame();
    if (!frame)
        return nullptr;
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Black: zero luma and RGB, mid-grey chroma.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
    for (int p = 0; p < 4 && frame->data[p]; ++p) {
        // Chroma rows round up, so a height of 5 with halved chroma has 3 rows to fill.
        int rows = (yuv && p > 0) ? AV_CEIL_RSHIFT(height, desc->log2_chroma_h) : height;
        int fill = 0;
        // 16 is black in limited-range luma, 128 is neutral chroma, and a fourth plane is alpha,
        // filled opaque.
        if (yuv)
            fill = p == 0 ? 16 : p <= 2 ? 128 : 255;
        std::memset(frame->data[p], fill, static_cast<size_t>(frame->linesize[p]) * rows);
    }
    // The zero fill left alpha at 0 as well; this makes the black opaque. The word differs by host
    // because the bytes in memory must be B, G, R, A.
    if (format == AV_PIX_FMT_BGRA) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0]);
            std::fill(row, row + width, isLittleEndianHost() ? 0xff000000u : 0x000000ffu);
        }
    }
    return frame;
}

} // namespace

FrameScaler::~FrameScaler()
{
    sws_freeContext(context_);
}

ImagePtr FrameScaler::toImage(const AVFrame* frame, int rotation, int64_t maxPixels)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return nullptr;
    int w = frame->width, h = frame->height;
    // Both sides shrink by the square root of the pixel ratio: 1920 x 1080 with a limit of 518400
    // gives a factor of 0.5 and 960 x 540. Rounding down to even sizes may change the aspect
    // slightly.
    if (maxPixels > 0 && int64_t(w) * h > maxPixels) {
        double f = std::sqrt(double(maxPixels) / (double(w) * h));
        w = std::max(2, even(int(w * f)));
        h = std::max(2, even(int(h * f)));
    }
    // Returns the old context when nothing changed, otherwise frees it and makes another, so the
    // member must take the result each time.
    context_ = sws_getCachedContext(context_, frame->width, frame->height, AVPixelFormat(frame->format), w, h,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context_)
        return nullptr;
    // The scaler writes whole vectors: a row of a width that is not a multiple of its vector
    // (360 pixels) ran past a plain w * 4 buffer and broke the heap. It writes into aligned,
    // padded rows of its own, copied out row by row.
    const int stride = (w * 4 + 63) / 64 * 64;
    // The stride is rounded up to 64 bytes: 360 pixels need 1440 bytes and get 1472. The extra 64
    // bytes pad the end of the last row.
    std::vector<uint8_t> scaled(static_cast<size_t>(stride) * h + 64);
    uint8_t* dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(context_, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * w], scaled.data() + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    // BGRA bytes are ARGB32 words on a little-endian host; video pictures are opaque.
    for (auto& p : pixels)
        p |= 0xff000000u;
    auto image = Image::fromPixels(w, h, std::move(pixels), 1);
    // Turning comes after scaling, so fewer pixels are moved; whole turns are skipped.
    if (image && rotation % 360)
        image = image->rotated(rotation);
    return image;
}

FramePtr FrameScaler::fromImage(const Image& source, int width, int height, AVPixelFormat format, FrameFit fit)
{
    ImagePtr upright;
    const Image* image = &source;
    // Frames carry no orientation here, so the pixels themselves are turned first. The local
    // pointer keeps the turned picture alive while it is read.
    if (source.orientation() != ImageOrientation::up) {
        upright = source.upright();
        if (!upright)
            return nullptr;
        image = upright.get();
    }
    FramePtr in = makeFrame();
    if (!in)
        return nullptr;
    in->width = image->pixelWidth();
    in->height = image->pixelHeight();
    in->format = AV_PIX_FMT_BGRA;
    // The frame borrows the picture's pixels without copying. The const is cast away only to fit
    // the field's type; the conversion just reads them.
    in->data[0] = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(image->pixels()));
    in->linesize[0] = image->pixelWidth() * 4;
    FramePtr out = convert(in.get(), width, height, format, fit);
    // The pixels belong to the picture, so the frame lets go of them before it is freed.
    in->data[0] = nullptr;
    return out;
}

FramePtr FrameScaler::convert(const AVFrame* frame, int width, int height, AVPixelFormat format, FrameFit fit)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || width <= 0 || height <= 0)
        return nullptr;
    Area src, dst;
    placement(frame->width, frame->height, width, height, fit, src, dst);
    FramePtr out = blankFrame(width, height, format);
    if (!out)
        return nullptr;
    // The context is sized for the cropped and placed areas, not the whole frames. toImage shares
    // it, so alternating between the two rebuilds it each time.
    context_ = sws_getCachedContext(context_, src.width, src.height, AVPixelFormat(frame->format), dst.width,
                                    dst.height, format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!context_)
        return nullptr;
    uint8_t* srcPlanes[4];
    uint8_t* dstPlanes[4];
    // Moving the pointers crops and places without a copy; the line sizes stay those of the full
    // frames, so each step still reaches the next row.
    offsetPlanes(AVPixelFormat(frame->format), frame->data, frame->linesize, src.x, src.y, srcPlanes);
    offsetPlanes(format, out->data, out->linesize, dst.x, dst.y, dstPlanes);
    sws_scale(context_, srcPlanes, frame->linesize, 0, src.height, dstPlanes, out->linesize);
    return out;
}

// --- Sound ---------------------------------------------------------------------------------------------

AudioResampler::AudioResampler(int outRate, int outChannels, AVSampleFormat outFormat)
    : outRate_(outRate), outChannels_(outChannels), outFormat_(outFormat)
{}

AudioResampler::~AudioResampler()
{
    swr_free(&context_);
}

// Needs a non-null count pointer, which is zeroed first so that every early return reports no
// samples.
std::vector<uint8_t> AudioResampler::convert(const AVFrame* frame, int* samples)
{
    *samples = 0;
    if (!frame || frame->nb_samples <= 0 || frame->sample_rate <= 0)
        return {};
    int channels = frame->ch_layout.nb_channels;
    if (channels <= 0)
        return {};
    // The context is tied to the input's rate, format and channel count. Replacing it also
    // discards any samples the old one still held back.
    if (!context_ || inRate_ != frame->sample_rate || inFormat_ != frame->format || inChannels_ != channels) {
        swr_free(&context_);
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, outChannels_);
        AVChannelLayout inLayout;
        // A frame may state only how many channels it has; the default layout for that number is
        // assumed, stereo for two.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, channels);
        else
            av_channel_layout_copy(&inLayout, &frame->ch_layout);
        int made = swr_alloc_set_opts2(&context_, &outLayout, outFormat_, outRate_, &inLayout,
                                       AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        // A context that cannot start is freed, so the next call tries again from scratch.
        if (made < 0 || swr_init(context_) < 0) {
            swr_free(&context_);
            return {};
        }
        inRate_ = frame->sample_rate;
        inFormat_ = frame->format;
        inChannels_ = channels;
    }
    // An upper bound that includes samples held back from earlier calls, so the output buffer is
    // large enough.
    int capacity = swr_get_out_samples(context_, frame->nb_samples);
    if (capacity <= 0)
        return {};
    bool planar = av_sample_fmt_is_planar(outFormat_);
    int bytesPerSample = av_get_bytes_per_sample(outFormat_);
    std::vector<uint8_t> out(static_cast<size_t>(capacity) * outChannels_ * bytesPerSample);
    uint8_t* planes[8] = {nullptr};
    // Planar output gets one run of `capacity` samples per channel; packed output shares a single
    // run.
    if (planar) {
        for (int c = 0; c < outChannels_ && c < 8; ++c)
            planes[c] = out.data() + static_cast<size_t>(c) * capacity * bytesPerSample;
    } else {
        planes[0] = out.data();
    }
    int converted = swr_convert(context_, planes, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    // Zero is not necessarily an error: the resampler may hold the samples back for a later call.
    if (converted <= 0)
        return {};
    // With a capacity of 1100, 1024 samples made and 4 bytes each, the second channel moves from
    // byte 4400 to byte 4096.
    if (planar) {
        // Close the gaps between the planes so they lie one after the other, `converted` each.
        std::vector<uint8_t> packed(static_cast<size_t>(converted) * outChannels_ * bytesPerSample);
        for (int c = 0; c < outChannels_; ++c)
            std::memcpy(packed.data() + static_cast<size_t>(c) * converted * bytesPerSample, planes[c],
                        static_cast<size_t>(converted) * bytesPerSample);
        out.swap(packed);
    } else {
        out.resize(static_cast<size_t>(converted) * outChannels_ * bytesPerSample);
    }
    *samples = converted;
    return out;
}

} // namespace kit::media
