/*
 * Turns a photo look into a libavfilter chain and runs it over still pictures and decoded frames.
 * A fixed table holds the numbers of each look, and filterGraph() writes them out as a colour
 * matrix followed by a tone curve. LookFilter builds a graph from that text and keeps it while
 * look, frame size and formats stay the same, so a run of like frames pays for one build.
 * PhotoLook::apply() sends a still picture the same way, dividing out alpha before the filter and
 * multiplying it back after.
 */
#include "kit/media/PhotoLook.h"

#include <algorithm>
#include <array>
#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "kit/media/LookFilter.h"
#include "kit/media/MediaReader.h"

namespace kit {

namespace {

struct LookRow {
    PhotoLookKind kind;
    const char* filterName;
    const char* shortName;
    // Colour mixing: saturation (1 unchanged) and a gain per channel, then a tone curve.
    double saturation;
    std::array<double, 3> gains;
    // Points as input/output from 0 to 1: 0/0.08 turns black into 8 percent grey, 1/0.90 dims
    // white to 90 percent.
    const char* curve;
};

// Luma weights of the colour-mixing matrix (Rec. 601).
constexpr double kLumaR = 0.299, kLumaG = 0.587, kLumaB = 0.114;

const std::array<LookRow, 5>& lookRows()
{
    static const std::array<LookRow, 5> rows{{
        // Grey with lifted shadows and mid tones: soft and light.
        {PhotoLookKind::tonal, "CIPhotoEffectTonal", "tonal", 0.0, {1, 1, 1}, "0/0.08 0.5/0.56 1/1"},
        // Grey with deep shadows and strong contrast.
        {PhotoLookKind::noir, "CIPhotoEffectNoir", "noir", 0.0, {1, 1, 1}, "0/0 0.25/0.10 0.5/0.42 0.75/0.86 1/1"},
        // Washed out: half the colour, blacks lifted to grey, whites dimmed.
        {PhotoLookKind::fade, "CIPhotoEffectFade", "fade", 0.55, {1.0, 0.98, 0.95}, "0/0.16 0.5/0.54 1/0.90"},
        // Rich colour and contrast.
        {PhotoLookKind::chrome, "CIPhotoEffectChrome", "chrome", 1.45, {1.0, 1.0, 1.04}, "0/0 0.25/0.19 0.75/0.83 1/1"},
        // Warm, yellowed print with soft blacks.
        {PhotoLookKind::instant, "CIPhotoEffectInstant", "instant", 0.85, {1.08, 1.0, 0.80}, "0/0.07 0.5/0.53 1/0.96"},
    }};
    return rows;
}

// Null for PhotoLookKind::none, which callers treat as the empty look.
const LookRow* rowOf(PhotoLookKind kind)
{
    for (const auto& row : lookRows())
        if (row.kind == kind)
            return &row;
    return nullptr;
}

} // namespace

std::optional<PhotoLook> PhotoLook::withFilterName(std::string_view name)
{
    if (name.empty())
        return PhotoLook();
    for (const auto& row : lookRows())
        if (name == row.filterName || name == row.shortName)
            return PhotoLook(row.kind);
    return std::nullopt;
}

const std::vector<PhotoLook>& PhotoLook::all()
{
    static const std::vector<PhotoLook> looks = [] {
        std::vector<PhotoLook> out;
        for (const auto& row : lookRows())
            out.emplace_back(row.kind);
        return out;
    }();
    return looks;
}

std::string PhotoLook::filterName() const
{
    const LookRow* row = rowOf(kind_);
    return row ? row->filterName : "";
}

std::string PhotoLook::filterGraph() const
{
    const LookRow* row = rowOf(kind_);
    if (!row)
        return "";
    double s = row->saturation;
    double lum[3] = {kLumaR, kLumaG, kLumaB};
    char mixer[512];
    double m[3][3];
    // Each output is the grey value times (1 - s) plus its own channel times s, all times the
    // gain. A row adds up to its gain, so greys are changed by the gains alone. For fade (s 0.55)
    // red is about 0.685 red + 0.264 green + 0.051 blue. With s above 1 the other channels are
    // subtracted, which strengthens the colour.
    for (int out = 0; out < 3; ++out)
        for (int in = 0; in < 3; ++in)
            m[out][in] = (lum[in] * (1 - s) + (in == out ? s : 0)) * row->gains[static_cast<size_t>(out)];
    std::snprintf(mixer, sizeof mixer,
                  "colorchannelmixer=rr=%.4f:rg=%.4f:rb=%.4f:gr=%.4f:gg=%.4f:gb=%.4f:br=%.4f:bg=%.4f:bb=%.4f", m[0][0],
                  m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    return std::string(mixer) + ",curves=all='" + row->curve + "'";
}

ImagePtr PhotoLook::apply(const Image& image) const
{
    if (isEmpty())
        return std::make_shared<Image>(image);
    int w = image.pixelWidth(), h = image.pixelHeight();
    // Declared before the frames and the filter so that it is let go after them.
    auto ffmpeg = media::useFFmpeg();
    media::FramePtr in = media::makeFrame();
    if (!in)
        return nullptr;
    in->width = w;
    in->height = h;
    in->format = AV_PIX_FMT_BGRA;
    if (av_frame_get_buffer(in.get(), 0) < 0)
        return nullptr;
    // Straight colour for the filters; alpha goes back on afterwards.
    const uint32_t* px = image.pixels();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(in->data[0] + static_cast<ptrdiff_t>(y) * in->linesize[0]);
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[static_cast<size_t>(y) * w + x];
            unsigned a = p >> 24;
            // Opaque pixels need no division, and alpha 0 would divide by zero.
            if (a == 255 || a == 0) {
                row[x] = p;
                continue;
            }
            // Divides by alpha with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
            // The cap holds a channel larger than its alpha to 255.
            auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
        }
    }
    media::LookFilter filter;
    media::FramePtr out = filter.apply(in.get(), *this, AV_PIX_FMT_BGRA);
    if (!out)
        return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(out->data[0] +
                                                            static_cast<ptrdiff_t>(y) * out->linesize[0]);
        for (int x = 0; x < w; ++x) {
            // Alpha is read from the source picture, not from the filter's output. At alpha 0
            // pre() gives 0 for each channel, so a curve that lifts black leaves clear pixels
            // clear.
            unsigned a = px[static_cast<size_t>(y) * w + x] >> 24;
            uint32_t p = row[x];
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            pixels[static_cast<size_t>(y) * w + x] = a == 255 ? (p | 0xff000000u)
                                                              : (a << 24) | (pre((p >> 16) & 0xff) << 16) |
                                                                    (pre((p >> 8) & 0xff) << 8) | pre(p & 0xff);
        }
    }
    auto result = Image::fromPixels(w, h, std::move(pixels), image.scale());
    if (result && image.orientation() != ImageOrientation::up)
        result = result->withOrientation(image.orientation());
    return result;
}

// --- The filter graph --------------------------------------------------------------------------------

namespace media {

LookFilter::~LookFilter()
{
    reset();
}

void LookFilter::reset()
{
    // A filter never built (every player has one, most play without a look) calls nothing of
    // libavfilter, which is mapped on its first call with about thirty libraries of its own.
    if (graph_)
        avfilter_graph_free(&graph_);
    // Both contexts belonged to the graph and were freed with it.
    source_ = sink_ = nullptr;
    format_ = outFormat_ = -1;
}

// Look, size and formats are recorded only once the whole graph is configured. A failure can leave
// a half-made graph behind, which apply() clears with reset().
bool LookFilter::build(const AVFrame* frame, const PhotoLook& look, AVPixelFormat outFormat)
{
    reset();
    configureFFmpegLogging();
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        return false;
    graph_->nb_threads = 1;
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/600:pixel_aspect=1/1", frame->width,
                  frame->height, frame->format);
    if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr, graph_) < 0)
        return false;
    if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_) < 0)
        return false;
    // Limits the sink to one format, so libavfilter converts at the end of the chain and the
    // caller gets outFormat.
    enum AVPixelFormat formats[] = {outFormat, AV_PIX_FMT_NONE};
    if (av_opt_set_int_list(sink_, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0)
        return false;
    // The looks are defined on RGB; alpha passes through the packed format untouched.
    bool alpha = frame->format == AV_PIX_FMT_BGRA;
    std::string chain = std::string(alpha ? "format=bgra," : "format=gbrp,") + look.filterGraph();
    // The names are seen from the chain: the source's open output feeds its unlabelled start,
    // "in", and its unlabelled end, "out", runs into the sink.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    int parsed = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0 || avfilter_graph_config(graph_, nullptr) < 0)
        return false;
    look_ = look;
    width_ = frame->width;
    height_ = frame->height;
    format_ = frame->format;
    outFormat_ = outFormat;
    return true;
}

FramePtr LookFilter::apply(const AVFrame* frame, const PhotoLook& look, AVPixelFormat outFormat)
{
    if (look.isEmpty() || !frame)
        return nullptr;
    if (!graph_ || !(look_ == look) || width_ != frame->width || height_ != frame->height || format_ != frame->format ||
        outFormat_ != outFormat) {
        if (!build(frame, look, outFormat)) {
            reset();
            return nullptr;
        }
    }
    // The frame is const, so a clone sharing its pixels takes the new pts. KEEP_REF leaves the
    // clone with this method, which frees it whether or not the add worked.
    AVFrame* copy = av_frame_clone(frame);
    if (!copy)
        return nullptr;
    copy->pts = 0;
    int added = av_buffersrc_add_frame_flags(source_, copy, AV_BUFFERSRC_FLAG_KEEP_REF);
    av_frame_free(&copy);
    if (added < 0) {
        reset();
        return nullptr;
    }
    FramePtr out = makeFrame();
    // Mixer and curve give one frame for each frame put in, so one fetch follows each add. After a
    // failure the graph is dropped and the next call builds a new one.
    if (av_buffersink_get_frame(sink_, out.get()) < 0) {
        reset();
        return nullptr;
    }
    return out;
}

} // namespace media
} // namespace kit
