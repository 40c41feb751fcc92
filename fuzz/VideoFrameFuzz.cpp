// The first frame of a video file whose bytes come from outside (a downloaded or picked video):
// any file gives a picture or nothing. The bytes lie in an in-memory file, opened by its path.
//
// As for pictures, the work of an input is the frame it declares: a few bytes of a raw format can
// declare a frame of millions of pixels, each then converted through instrumented code. The harness
// reads the declared size first (the container's header) and takes frames up to 64 K pixels.
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <string>

#include "fuzz/FuzzSupport.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrame.h"

namespace {

constexpr double kFuzzedPixels = 256.0 * 256.0;

// The largest frame the file's header declares; 0 when it declares none (a format without a header
// learns it from the stream: such files are read whole), -1 when the container does not open.
double declaredPixels(const std::string& path)
{
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return -1;
    auto largest = [format] {
        double pixels = 0;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* codec = format->streams[i]->codecpar;
            pixels = std::max(pixels, double(codec->width) * double(codec->height));
        }
        return pixels;
    };
    const double pixels = largest();
    avformat_close_input(&format);
    return pixels;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("AV_LOG_FORCE_NOCOLOR", "1", 1);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    int fd = ::memfd_create("kiv-fuzz-video", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const double pixels = declaredPixels(path);
    if (pixels >= 0 && pixels <= kFuzzedPixels) {
        auto frame = kit::videoFirstFrame(path);
        if (frame) {
            auto pixels = frame->size();
            fuzz::require(pixels.width > 0 && pixels.height > 0, "a frame has pixels");
        }
    }
    ::close(fd);
    return 0;
}
