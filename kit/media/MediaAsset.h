#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaError.h"

// A timed media resource: the platform's asset. One address (a file path, a file:// address, an
// http(s) address or a live stream), or several movie files played one after the other as one
// timeline without re-encoding (the asset of a recording's segments). Its description is read on
// first use and kept; reading blocks, so callers on the main thread use loadAsynchronously.
namespace kit {

class MediaAsset final : public std::enable_shared_from_this<MediaAsset> {
public:
    static std::shared_ptr<MediaAsset> assetWithURL(const std::string& url);
    // Files joined in order; an empty list gives an asset that is not playable.
    static std::shared_ptr<MediaAsset> assetWithSegments(std::vector<std::string> urls);

    const std::vector<std::string>& urls() const { return urls_; }
    // The single address, or the first segment's.
    std::string url() const { return urls_.empty() ? std::string() : urls_.front(); }

    // --- Description (blocking on first use; any thread) -----------------------------------------
    bool isPlayable();
    // Seconds; 0 for a live stream or an unreadable asset.
    double duration();
    bool isLive();
    bool hasVideo();
    bool hasAudio();
    // The picture size as shown (rotation applied); zero without video.
    Size naturalSize();
    double nominalFrameRate();
    // FFmpeg's codec names of the tracks ("h264", "aac"); empty when absent.
    std::string videoCodec();
    std::string audioCodec();
    // Why it is not playable.
    std::optional<Error> loadError();

    // Reads the description on the background pool, then calls `completion` on the main loop.
    void loadAsynchronously(std::function<void()> completion);

    // The platform's image generator: the picture shown at `seconds`, turned as the track's display
    // matrix asks, at scale 1; nullptr (and `error`) when there is none. Blocking; any thread.
    ImagePtr copyImageAtTime(double seconds, Error* error = nullptr);

    explicit MediaAsset(std::vector<std::string> urls) : urls_(std::move(urls)) {}

private:
    void load();

    std::vector<std::string> urls_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool playable_ = false;
    double duration_ = 0;
    bool live_ = false;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    Size naturalSize_;
    double frameRate_ = 0;
    std::string videoCodec_;
    std::string audioCodec_;
    std::optional<Error> error_;
};

} // namespace kit
