/*
 * Reads what a media resource is (length, tracks, size, codecs) once and keeps the answer, and
 * decodes single pictures from it on request. Every getter first runs load(), which opens a reader
 * without decoders and fills the fields, then copies one field under mutex_. A failure is kept
 * like a success, so an unreadable asset is not tried again. Picture requests open a reader of
 * their own and leave the kept description alone.
 */
#include "kit/media/MediaAsset.h"

#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

#include "kit/base/Dispatch.h"
#include "kit/media/FrameConvert.h"
#include "kit/media/MediaReader.h"

namespace kit {

std::shared_ptr<MediaAsset> MediaAsset::assetWithURL(const std::string& url)
{
    return std::make_shared<MediaAsset>(std::vector<std::string>{url});
}

std::shared_ptr<MediaAsset> MediaAsset::assetWithSegments(std::vector<std::string> urls)
{
    return std::make_shared<MediaAsset>(std::move(urls));
}

// The lock is dropped while the media opens, since that can block for long. Two first callers may
// therefore both open it; the one that locks first afterwards stores its result and the other
// drops its own.
void MediaAsset::load()
{
    {
        std::lock_guard lock(mutex_);
        if (loaded_)
            return;
    }
    media::MediaReader::Options options;
    options.decodeAudio = false;
    options.decodeVideo = false;
    Error error;
    auto reader = urls_.empty() ? nullptr : media::MediaReader::openSegments(urls_, options, &error);
    if (urls_.empty())
        error = media::mediaError(media::kMediaErrorInvalidArgument, "the asset has no media");
    std::lock_guard lock(mutex_);
    if (loaded_)
        return;
    loaded_ = true;
    if (!reader) {
        error_ = error;
        return;
    }
    const auto& info = reader->info();
    playable_ = true;
    // A live stream may still report some length from its container; it is replaced by 0 here.
    duration_ = info.live ? 0 : info.duration;
    live_ = info.live;
    hasVideo_ = info.hasVideo;
    hasAudio_ = info.hasAudio;
    naturalSize_ = {double(info.displayWidth()), double(info.displayHeight())};
    frameRate_ = info.frameRate;
    videoCodec_ = info.videoCodec;
    audioCodec_ = info.audioCodec;
}

bool MediaAsset::isPlayable()
{
    load();
    std::lock_guard lock(mutex_);
    return playable_;
}
double MediaAsset::duration()
{
    load();
    std::lock_guard lock(mutex_);
    return duration_;
}
bool MediaAsset::isLive()
{
    load();
    std::lock_guard lock(mutex_);
    return live_;
}
bool MediaAsset::hasVideo()
{
    load();
    std::lock_guard lock(mutex_);
    return hasVideo_;
}
bool MediaAsset::hasAudio()
{
    load();
    std::lock_guard lock(mutex_);
    return hasAudio_;
}
Size MediaAsset::naturalSize()
{
    load();
    std::lock_guard lock(mutex_);
    return naturalSize_;
}
double MediaAsset::nominalFrameRate()
{
    load();
    std::lock_guard lock(mutex_);
    return frameRate_;
}
std::string MediaAsset::videoCodec()
{
    load();
    std::lock_guard lock(mutex_);
    return videoCodec_;
}
std::string MediaAsset::audioCodec()
{
    load();
    std::lock_guard lock(mutex_);
    return audioCodec_;
}
std::optional<Error> MediaAsset::loadError()
{
    load();
    std::lock_guard lock(mutex_);
    return error_;
}

void MediaAsset::loadAsynchronously(std::function<void()> completion)
{
    // The strong reference keeps the asset alive until the background work ends. It needs an asset
    // owned by a shared_ptr, as the factory functions make it.
    auto self = shared_from_this();
    dispatch::async([self, completion = std::move(completion)] {
        self->load();
        if (completion)
            dispatch::main(completion);
    });
}

ImagePtr MediaAsset::copyImageAtTime(double seconds, Error* error)
{
    Error local;
    Error* out = error ? error : &local;
    auto ffmpeg = media::useFFmpeg(); // the frames below are FFmpeg's
    media::MediaReader::Options options;
    options.decodeAudio = false;
    auto reader = urls_.empty() ? nullptr : media::MediaReader::openSegments(urls_, options, out);
    if (!reader)
        return nullptr;
    if (!reader->info().hasVideo) {
        *out = media::mediaError(media::kMediaErrorNoVideoTrack, "the asset has no video track");
        return nullptr;
    }
    // The seek normally lands on a key frame at or before the time, so the loop below decodes
    // forward from there. Its failure is ignored and reading goes on from where the reader stands.
    if (seconds > 0 && !reader->info().live)
        reader->seek(seconds, nullptr);
    media::FramePtr frame = media::makeFrame();
    media::FramePtr best;
    double frameDuration = reader->info().frameRate > 0 ? 1 / reader->info().frameRate : 1.0 / 30;
    for (;;) {
        media::ReadResult result = reader->read(frame.get(), out);
        if (result == media::ReadResult::video) {
            double t = reader->frameTime(frame.get(), result);
            // A frame counts as before the time when its display span has ended by then. At 25
            // frames a second and seconds = 1.0, the frame at 0.96 ends at 1.00 and is passed
            // over, while the one at 1.00 is taken; the 1e-6 absorbs rounding.
            bool before = t + frameDuration <= seconds + 1e-6;
            if (!before || !best)
                best.reset(av_frame_clone(frame.get()));
            if (!before)
                break;
            continue;
        }
        if (result == media::ReadResult::audio)
            continue;
        break; // end or error: keep the best frame found, if any
    }
    if (!best) {
        // A read error has already filled the error; a plain end of the media has not, so a
        // general one is given.
        if (out->code == 0)
            *out = media::mediaError(media::kMediaErrorDecodeFailed, "no picture could be decoded");
        return nullptr;
    }
    media::FrameScaler scaler;
    return scaler.toImage(best.get(), reader->info().rotation);
}

} // namespace kit
