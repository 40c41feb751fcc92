// Feeds arbitrary bytes to the media reader's entry point (the demuxers every player, thumbnail and
// export goes through) and decodes what it finds. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/media/FrameConvert.h"
#include "kit/media/MediaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kit::media::MediaReader::Options options;
    kit::Error error;
    auto reader = kit::media::MediaReader::openMemory(std::string_view(reinterpret_cast<const char*>(data), size),
                                                      options, &error);
    if (!reader)
        return 0;
    kit::media::FramePtr frame = kit::media::makeFrame();
    kit::media::FrameScaler scaler;
    // A bounded number of frames: a valid long file must not make one input take minutes.
    for (int i = 0; i < 64; ++i) {
        auto result = reader->read(frame.get(), &error);
        if (result == kit::media::ReadResult::end || result == kit::media::ReadResult::error)
            break;
        (void)reader->frameTime(frame.get(), result);
        if (result == kit::media::ReadResult::video && i < 4)
            (void)scaler.toImage(frame.get(), reader->info().rotation, 256 * 256);
    }
    (void)reader->seek(0.5, &error);
    return 0;
}
