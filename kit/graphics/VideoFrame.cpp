#include "kit/graphics/VideoFrame.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "kit/base/LazyLibrary.h"
#include "kit/graphics/Image.h"

namespace kit {

namespace {

// Only addresses that name a file or a web resource are opened; FFmpeg's other protocols (pipes,
// concatenations, subfiles) never run for an outside address.
bool isOpenableAddress(const std::string& url)
{
    if (url.empty())
        return false;
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0)
        return true;
    return url.find("://") == std::string::npos && url.find(':') == std::string::npos;
}

struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Input()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Degrees clockwise to turn the decoded picture, from the stream's display matrix.
int displayRotation(const AVStream* stream)
{
    const uint8_t* matrix = nullptr;
#if LIBAVCODEC_VERSION_MAJOR >= 60
    const AVPacketSideData* side = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (side)
        matrix = side->data;
#else
    matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
#endif
    if (!matrix)
        return 0;
    double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(angle))
        return 0;
    // FFmpeg gives the counter-clockwise angle that the matrix turns by.
    int degrees = static_cast<int>(std::lround(-angle)) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

bool decodeFirst(Input& in, int streamIndex)
{
    while (av_read_frame(in.format, in.packet) >= 0) {
        bool ours = in.packet->stream_index == streamIndex;
        int sent = ours ? avcodec_send_packet(in.codec, in.packet) : 0;
        av_packet_unref(in.packet);
        if (!ours || sent < 0)
            continue;
        if (avcodec_receive_frame(in.codec, in.frame) == 0)
            return true;
    }
    avcodec_send_packet(in.codec, nullptr); // drain what the decoder still holds
    return avcodec_receive_frame(in.codec, in.frame) == 0;
}

std::shared_ptr<Image> toImage(const AVFrame* frame)
{
    int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0 || int64_t(w) * h > 8192LL * 8192)
        return nullptr;
    SwsContext* sws = sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws)
        return nullptr;
    // The scaler writes whole vectors: each row of its destination must be aligned and padded
    // (a frame 1 pixel wide once had it write past a plain w * 4 buffer), so it writes into its own
    // padded rows, copied out row by row.
    const int stride = (w * 4 + 63) / 64 * 64;
    std::vector<uint8_t> scaled(size_t(stride) * h + 64);
    uint8_t* dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
    sws_freeContext(sws);
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[size_t(y) * w], scaled.data() + size_t(y) * stride, size_t(w) * 4);
    // BGRA bytes on a little-endian host are ARGB32 words; video frames are opaque.
    for (auto& p : pixels)
        p |= 0xff000000u;
    return Image::fromPixels(w, h, std::move(pixels), 1);
}

} // namespace

std::shared_ptr<Image> videoFirstFrame(const std::string& url)
{
    if (!isOpenableAddress(url))
        return nullptr;
    // FFmpeg stays loaded until `in` is freed (kit/base/LazyLibrary.h; kit/media lets it go when idle).
    kit::lazy::Hold ffmpeg("FFMPEG");
    Input in;
    AVDictionary* options = nullptr;
    const bool remote = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // A local file reads only local files: a playlist inside it cannot make the reader fetch an
    // address from the network; a remote one reads only the network: a playlist it serves cannot
    // make the reader open a file of this machine.
    av_dict_set(&options, "protocol_whitelist", remote ? "http,https,tcp,tls,crypto" : "file", 0);
    av_dict_set(&options, "rw_timeout", "10000000", 0); // 10 s without data ends the read
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    int opened = avformat_open_input(&in.format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    if (avformat_find_stream_info(in.format, nullptr) < 0)
        return nullptr;
    const AVCodec* decoder = nullptr;
    int streamIndex = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder)
        return nullptr;
    AVStream* stream = in.format->streams[streamIndex];
    in.codec = avcodec_alloc_context3(decoder);
    in.frame = av_frame_alloc();
    in.packet = av_packet_alloc();
    if (!in.codec || !in.frame || !in.packet)
        return nullptr;
    // The player's bound on a picture's size (kit/media/MediaReader.cpp): a few bytes of a served
    // file can claim a picture of gigabytes, which the decoder would allocate before any check.
    constexpr int64_t kMaxPixels = 8192LL * 8192;
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || int64_t(par->width) * par->height > kMaxPixels)
        return nullptr;
    if (avcodec_parameters_to_context(in.codec, stream->codecpar) < 0)
        return nullptr;
    in.codec->max_pixels = kMaxPixels;
    if (avcodec_open2(in.codec, decoder, nullptr) < 0)
        return nullptr;
    if (!decodeFirst(in, streamIndex))
        return nullptr;
    auto image = toImage(in.frame);
    if (!image)
        return nullptr;
    int rotation = displayRotation(stream);
    return rotation ? image->rotated(rotation) : image;
}

} // namespace kit
