/*
 * Keeps decoded images in a map with a recency list beside it and their encoded bytes in one
 * folder. A query looks in memory first and answers at once on a hit; otherwise it reads the disk
 * on the picture queue and answers on the main loop, filling the memory tier on the way if asked.
 * mutex_ guards the map, the list, the running total and both cost settings, while file work runs
 * outside it. The map and the list hold the same keys, and evict() relies on that and on its
 * caller holding the lock.
 */
#include "kit/net/ImageCache.h"

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/MemoryPressure.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"

namespace kit::net {

namespace {

uint64_t costOf(const Image& image)
{
    // Widened before multiplying, so a large picture cannot overflow int: 50000 by 50000 gives
    // 2,500,000,000.
    return static_cast<uint64_t>(image.pixelWidth()) * static_cast<uint64_t>(image.pixelHeight());
}

} // namespace

ImageCache::ImageCache(std::string folder) : folder_(std::move(folder))
{
    if (folder_.empty())
        folder_ = files::join(files::join(files::cachesFolder(), "default"), kFolderName);
}

std::string ImageCache::cachePathForKey(const std::string& key) const
{
    return files::join(folder_, md5Hex(key));
}

double ImageCache::scaleForKey(const std::string& key)
{
    // The marker counts anywhere in the key, not just before the extension. "@3x" is tested first,
    // so a key with both markers gives 3.
    if (key.find("@3x") != std::string::npos)
        return 3;
    if (key.find("@2x") != std::string::npos)
        return 2;
    return 1;
}

void ImageCache::setTotalCostLimit(uint64_t cost)
{
    std::lock_guard lock(mutex_);
    costLimit_ = cost;
    // A lower limit takes effect now rather than at the next store.
    evict();
}

uint64_t ImageCache::totalCostLimit() const
{
    std::lock_guard lock(mutex_);
    return costLimit_;
}

uint64_t ImageCache::totalCost() const
{
    std::lock_guard lock(mutex_);
    return totalCost_;
}

std::shared_ptr<Image> ImageCache::imageFromMemory(const std::string& key)
{
    std::lock_guard lock(mutex_);
    auto it = memory_.find(key);
    if (it == memory_.end())
        return nullptr;
    // splice relinks the node without copying it, so the position kept in the entry stays valid
    // while the key becomes the most recent.
    recency_.splice(recency_.begin(), recency_, it->second.position);
    return it->second.image;
}

void ImageCache::storeInMemory(std::shared_ptr<Image> image, const std::string& key)
{
    if (!image)
        return;
    std::lock_guard lock(mutex_);
    uint64_t cost = costOf(*image);
    auto it = memory_.find(key);
    // The old entry leaves first, so its cost is not counted twice. It is gone even when the new
    // picture turns out too large to keep.
    if (it != memory_.end()) {
        totalCost_ -= it->second.cost;
        recency_.erase(it->second.position);
        memory_.erase(it);
    }
    if (costLimit_ != 0 && cost > costLimit_)
        return; // would push out everything else and still not fit
    // The key goes into the list before the entry is made, because the entry stores begin() as its
    // own position.
    recency_.push_front(key);
    memory_.emplace(key, Entry{std::move(image), cost, recency_.begin()});
    totalCost_ += cost;
    // Taken before evict(), which may bring the total back under the mark: with a limit of 100 and
    // a warning cost of 90, a store reaching 110 still counts as passed.
    const bool passedWarningCost = warningCost_ != 0 && totalCost_ > warningCost_;
    evict();
    if (passedWarningCost)
        memory::raiseWarning();
}

void ImageCache::setWarningCost(uint64_t cost)
{
    std::lock_guard lock(mutex_);
    warningCost_ = cost;
}

uint64_t ImageCache::warningCost() const
{
    std::lock_guard lock(mutex_);
    return warningCost_;
}

// Drops entries from the back of the list until the total fits; the caller holds mutex_. With a
// limit of 100 and a total of 130, removing costs of 20 and then 15 leaves 95 and stops.
void ImageCache::evict()
{
    while (costLimit_ != 0 && totalCost_ > costLimit_ && !recency_.empty()) {
        auto it = memory_.find(recency_.back());
        totalCost_ -= it->second.cost;
        memory_.erase(it);
        recency_.pop_back();
    }
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(mutex_);
    memory_.clear();
    recency_.clear();
    totalCost_ = 0;
}

bool ImageCache::diskImageExists(const std::string& key) const
{
    return files::exists(cachePathForKey(key));
}

std::shared_ptr<Image> ImageCache::imageFromDisk(const std::string& key, KeepInMemory keep)
{
    auto data = files::read(cachePathForKey(key));
    if (!data)
        return nullptr;
    auto image = Image::decode(*data, scaleForKey(key));
    if (image && keep == KeepInMemory::yes)
        storeInMemory(image, key);
    return image;
}

void ImageCache::queryCache(const std::string& key,
                            std::function<void(std::shared_ptr<Image> image, ImageCacheType cacheType)> completion,
                            KeepInMemory keep)
{
    if (auto image = imageFromMemory(key)) {
        if (completion)
            completion(image, ImageCacheType::memory);
        return;
    }
    // The task holds the cache alive until the read ends. This needs a cache owned by a
    // shared_ptr, as shared_from_this() throws otherwise.
    auto self = shared_from_this();
    // Reading and decoding is picture work: it waits its turn with the downloads' (kPictureWorkAtOnce).
    pictureWork().async([self, key, keep, completion = std::move(completion)] {
        auto image = self->imageFromDisk(key, keep);
        dispatch::main([image, completion] {
            if (completion)
                completion(image, image ? ImageCacheType::disk : ImageCacheType::none);
        });
    });
}

bool ImageCache::store(std::shared_ptr<Image> image, const std::string& data, const std::string& key, bool toDisk)
{
    if (!image)
        return false;
    storeInMemory(image, key);
    return !toDisk || storeOnDisk(*image, data, key);
}

bool ImageCache::storeOnDisk(const Image& image, const std::string& data, const std::string& key)
{
    // The PNG is encoded only when no bytes were given; the reference below then picks either
    // string without copying it.
    const std::string png = data.empty() ? image.pngData() : std::string();
    const std::string& bytes = data.empty() ? png : data;
    if (bytes.empty())
        return false;
    files::makeFolders(folder_);
    return files::writeAtomically(cachePathForKey(key), bytes);
}

void ImageCache::removeImage(const std::string& key, bool fromDisk)
{
    {
        std::lock_guard lock(mutex_);
        auto it = memory_.find(key);
        if (it != memory_.end()) {
            totalCost_ -= it->second.cost;
            recency_.erase(it->second.position);
            memory_.erase(it);
        }
    }
    // Done after the lock is released, so memory lookups do not wait for the file system.
    if (fromDisk)
        files::remove(cachePathForKey(key));
}

void ImageCache::clearDisk()
{
    files::remove(folder_);
    files::makeFolders(folder_);
}

size_t ImageCache::cleanDisk(double maxAgeSeconds)
{
    size_t removed = 0;
    double now = Clock::now();
    for (const auto& name : files::enumerate(folder_)) {
        std::string path = files::join(folder_, name);
        auto modified = files::modificationDate(path);
        // A file whose date cannot be read is kept, as is one exactly at the age limit. Only
        // deletions that succeed are counted.
        if (modified && now - *modified > maxAgeSeconds && files::remove(path))
            ++removed;
    }
    return removed;
}

uint64_t ImageCache::diskSize() const
{
    return files::folderSize(folder_);
}

size_t ImageCache::diskCount() const
{
    return files::enumerate(folder_).size();
}

} // namespace kit::net
