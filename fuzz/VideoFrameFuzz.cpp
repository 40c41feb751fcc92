// The first frame of a video file whose bytes come from outside (a downloaded or picked video):
// any file gives a picture or nothing. The bytes lie in an in-memory file, opened by its path.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "fuzz/FuzzSupport.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::setenv("AV_LOG_FORCE_NOCOLOR", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    auto frame = kit::videoFirstFrame("/proc/self/fd/" + std::to_string(fd));
    if (frame) {
        auto pixels = frame->size();
        fuzz::require(pixels.width > 0 && pixels.height > 0, "a frame has pixels");
    }
    ::close(fd);
    return 0;
}
