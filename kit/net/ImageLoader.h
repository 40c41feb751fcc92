#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageCache.h"

namespace kit {
class Image;
}

namespace kit::dispatch {
class LimitedQueue;
}

namespace kit::net {

// How many pictures are decoded, processed (rounded, encoded, decoded again) or reduced on the
// background pool at once. Each holds its decoded pixels and the decoder's buffers, and libvips runs
// each on a worker thread of its own (whose small freed blocks stay in that thread's cache): a screen
// of a list asks for some twenty pictures together, and with one task per picture the pool's
// threads (as many as the machine's cores) held the buffers of all of them at once. Four keep a
// flick's pictures coming on the reference machine (8 cores) with the pool free for other work.
inline constexpr size_t kPictureWorkAtOnce = 4;

// The queue that picture work (decoding a download, a picture read from the disk tier, processing,
// reducing for display) runs on: kit::dispatch::LimitedQueue with kPictureWorkAtOnce. Any thread.
dispatch::LimitedQueue& pictureWork();

// The image downloader: memory tier, then disk tier, then the network, with one download per URL
// however many callers ask for it at the same time. Decoding runs off the main thread; progress and
// completions run on the main run loop (a memory hit completes at once, inside the call).
class ImageLoader final {
public:
    enum Options : unsigned {
        none = 0,
        retryFailed = 1u << 0,     // try a URL again that failed before
        cacheMemoryOnly = 1u << 1, // keep the download in memory only, not on disk
        refreshCached = 1u << 2,   // skip both caches and download again
        // Keep the picture out of the memory tier (a picture found there is still used): a load for
        // display keeps only its reduced copy there (kit/net/DisplayImageLoading.h). The disk tier
        // keeps the bytes as ever. A caller without it that joins such a load in flight has the
        // picture kept in memory when it arrives.
        keepOutOfMemory = 1u << 3,
    };

    using Completion = std::function<void(std::shared_ptr<Image> image, const std::optional<Error>& error,
                                          ImageCacheType cacheType, bool finished, const std::string& url)>;

    // `cache` null: a cache in the default folder. `session` null: a session of its own
    // (defaultTimeoutInterval()).
    explicit ImageLoader(std::shared_ptr<ImageCache> cache = nullptr, std::shared_ptr<HttpSession> session = nullptr);
    ~ImageLoader();

    // The application's loader and cache, made on first use; resetShared() drops them (tests).
    static ImageLoader& shared();
    static void resetShared();
    // How long a loader made without a session of its own waits for an answer (15 s); a test on a
    // loaded machine raises it, as it does for the request client.
    static void setDefaultTimeoutInterval(double seconds);
    static double defaultTimeoutInterval();

    ImageCache& imageCache() { return *cache_; }
    std::shared_ptr<ImageCache> imageCachePointer() const { return cache_; }

    // Loads the image of `url` (the cache key is the URL text). Main thread.
    void loadImage(const std::string& url, unsigned options, ProgressHandler progress, Completion completion);

    // Loads every URL (skipping none); `progress` gets (finished, total) after each, and
    // `completion` (finished, skipped) once all have ended; skipped counts the failures.
    void prefetchURLs(const std::vector<std::string>& urls, std::function<void(size_t finished, size_t total)> progress,
                      std::function<void(size_t finished, size_t skipped)> completion);

    void cancelAll();

    // Network downloads started so far (tests and benchmarks).
    uint64_t downloadCount() const;
    // An address whose last download failed for a reason of its own (refused, missing, not a
    // picture); a failure of the network (timeout, no connection) is not remembered.
    bool isFailedURL(const std::string& url) const;

    struct State;

private:
    std::shared_ptr<ImageCache> cache_;
    std::shared_ptr<State> state_;
};

} // namespace kit::net
