#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kit {
class Image;
}

namespace kit::net {

// Where an image came from, as the image downloader reports it.
enum class ImageCacheType {
    none,   // downloaded from the network
    disk,   // read from the disk tier
    memory, // found in the memory tier
};

// The image downloader's caches: a memory tier of decoded images kept by cost (pixels) with a
// least-recently-used limit, and a disk tier of the encoded bytes, one file per key named by the
// MD5 of the key (never a name taken from the key itself). Thread-safe.
class ImageCache final : public std::enable_shared_from_this<ImageCache> {
public:
    // The disk folder's own name, inside Library/Caches/default.
    static constexpr const char* kFolderName = "kit.imagecache";

    // `folder` empty: Library/Caches/default/kit.imagecache under the app home.
    explicit ImageCache(std::string folder = {});

    const std::string& diskCachePath() const { return folder_; }
    // The file that holds (or would hold) the key's bytes.
    std::string cachePathForKey(const std::string& key) const;

    // --- Memory tier ----------------------------------------------------------------------------
    void setTotalCostLimit(uint64_t cost); // 0: no limit
    uint64_t totalCostLimit() const;
    uint64_t totalCost() const;
    std::shared_ptr<Image> imageFromMemory(const std::string& key);
    void storeInMemory(std::shared_ptr<Image> image, const std::string& key);
    void clearMemory();
    // A store that takes the memory tier past `cost` (counted before the oldest pictures are pushed
    // out to keep within the cost limit; 0: none, the default) raises kit's memory warning
    // (kit/base/MemoryPressure.h), after which the application's handler empties the tier.
    void setWarningCost(uint64_t cost);
    uint64_t warningCost() const;

    // --- Disk tier ------------------------------------------------------------------------------
    // Whether a picture read from the disk tier is kept in the memory tier too.
    enum class KeepInMemory { yes, no };

    bool diskImageExists(const std::string& key) const;
    // Reads and decodes the key's file (on the calling thread) and keeps the image in memory as
    // `keep` says.
    std::shared_ptr<Image> imageFromDisk(const std::string& key, KeepInMemory keep = KeepInMemory::yes);
    // Memory first, then disk (read and decoded off the main thread, kept in memory as `keep`
    // says); the answer comes on the main run loop with where it was found (none when it is in
    // neither tier).
    void queryCache(const std::string& key,
                    std::function<void(std::shared_ptr<Image> image, ImageCacheType cacheType)> completion,
                    KeepInMemory keep = KeepInMemory::yes);

    // Keeps the image in memory and, when `toDisk`, its encoded bytes on disk as given (PNG of the
    // image when `data` is empty). False when the disk write failed.
    bool store(std::shared_ptr<Image> image, const std::string& data, const std::string& key, bool toDisk = true);
    // Keeps the encoded bytes on disk only, as given (PNG of the image when `data` is empty). False
    // when the disk write failed.
    bool storeOnDisk(const Image& image, const std::string& data, const std::string& key);
    void removeImage(const std::string& key, bool fromDisk = true);
    void clearDisk();
    // Deletes disk files last modified more than `maxAgeSeconds` ago (kit::Clock time).
    size_t cleanDisk(double maxAgeSeconds);
    uint64_t diskSize() const;
    size_t diskCount() const;

    // The picture scale a key asks for: 3 for "@3x", 2 for "@2x" in it, else 1.
    static double scaleForKey(const std::string& key);

private:
    void evict();

    std::string folder_;
    uint64_t costLimit_ = 0;
    uint64_t warningCost_ = 0;
    uint64_t totalCost_ = 0;
    struct Entry {
        std::shared_ptr<Image> image;
        uint64_t cost = 0;
        std::list<std::string>::iterator position;
    };
    std::map<std::string, Entry> memory_;
    std::list<std::string> recency_; // front is the most recent
    mutable std::mutex mutex_;
};

} // namespace kit::net
