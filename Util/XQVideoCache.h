#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Short videos downloaded once and played from disk afterwards: one file per video directly in
// Documents/cache/video/. A file's name is the SHA-256 digest of the video's whole address plus
// ".mp4", so nothing in an address chooses where a file goes. There is no index and no eviction; the
// me tab's cache clearing deletes the folder. A download larger than maxBytes() (100 MB) is
// abandoned as a failure, so no server can fill the disk through one address. Main thread only.
class XQVideoCache final {
public:
    using Progress = std::function<void(float fraction)>;
    using Completion = std::function<void(const std::optional<std::string>& path)>;

    // The shared cache, made on the first call (thread-safe); it creates its folder when missing.
    static XQVideoCache& sharedInstance();

    // A cache over `folder` (created when missing); the shared one uses Documents/cache/video/.
    explicit XQVideoCache(std::string folder);

    static constexpr int64_t kMaxVideoBytes = 100LL * 1024 * 1024;

    // The folder, with a trailing "/".
    const std::string& cacheFilePath() const { return cacheFilePath_; }
    void setCacheFilePath(std::string folder);

    // The video's file when it is on disk (an empty file too), else none. No network.
    std::optional<std::string> loadVideoFromCacheFile(const std::string& url) const;

    // Always downloads the video (callers look it up first): the body streams into a file of its
    // own in the folder and, once complete, replaces the entry's file in one step; a lookup never
    // sees a partial file. `progress` gets the fraction done (0 while the total is unknown or zero).
    // `completion` runs once on the main loop with the path, or none after a failure (an older
    // file then stays). An address that is not http(s) or has no last path component gets none at
    // once, without a request.
    void loadVideoData(const std::string& url, Progress progress, Completion completion);

    // The largest body a download keeps (kMaxVideoBytes unless a test lowers it).
    int64_t maxBytes() const { return maxBytes_; }
    void setMaxBytes(int64_t bytes) { maxBytes_ = bytes; }

    // The entry's file name for an address: digest + ".mp4"; none for an address the cache refuses.
    static std::optional<std::string> fileNameForUrl(const std::string& url);
    // The fraction for a progress report; 0 for an unknown (negative) or zero total.
    static float progressFraction(int64_t completed, int64_t total);

private:
    std::string cacheFilePath_;
    int64_t maxBytes_ = kMaxVideoBytes;
};
