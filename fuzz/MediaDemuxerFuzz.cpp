// Feeds arbitrary bytes to the media reader's entry point (the demuxers every player, thumbnail and
// export goes through) and decodes the first frames it finds. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/media/FrameConvert.h"
#include "kit/media/MediaReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // FFmpeg stays loaded for the whole run: the end of the last use of an input would otherwise
    // leave a task for the main loop (which no fuzzer turns) to let the libraries go.
    static auto* ffmpeg = new kit::lazy::Hold(kit::media::useFFmpeg());
    (void)ffmpeg;
    kit::media::configureFFmpegLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    kit::media::MediaReader::Options options;
    options.videoThreads = 1; // no decoder threads started and joined per input
    kit::Error error;
    auto reader = kit::media::MediaReader::openMemory(std::string_view(reinterpret_cast<const char*>(data), size),
                                                      options, &error);
    if (!reader)
        return 0;
    kit::media::FramePtr frame = kit::media::makeFrame();
    kit::media::FrameScaler scaler;
    // A bounded number of frames: a valid long file must not make one input take minutes.
    for (int i = 0; i < 16; ++i) {
        auto result = reader->read(frame.get(), &error);
        if (result == kit::media::ReadResult::end || result == kit::media::ReadResult::error)
            break;
        (void)reader->frameTime(frame.get(), result);
        // The conversion of frames of up to 64 K pixels is the video_frame target's; here the
        // first one is converted small.
        if (result == kit::media::ReadResult::video && i < 1)
            (void)scaler.toImage(frame.get(), reader->info().rotation, 64 * 64);
    }
    (void)reader->seek(0.5, &error);
    return 0;
}
