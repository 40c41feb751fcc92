#include "Model/Browser/VQBPhoto.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "core/KQUtilText.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Create.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/graphics/Canvas.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageCache.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/Screen.h"

namespace {

// Pictures above this many pixels are shown undecoded, to save memory.
constexpr double kMaxInflatedPixels = 1024.0 * 1024.0;

std::shared_ptr<kit::net::HttpSession>& photoSessionOverride()
{
    static std::shared_ptr<kit::net::HttpSession> session;
    return session;
}

// Reads the GIF store of `url` and gives `use` the text it holds for the address (null when it
// holds none); the record read is let go of the records' memory tier again when nobody else holds
// it and it is written. Any thread: the stores' records are never changed in place (a download
// saves a new record).
template <class Use> auto withStoredText(const std::string& url, Use use)
{
    const std::string name = VQBPhoto::gifCacheName(url);
    auto result = [&] {
        auto store = RZAutoCodingWarp::readFromFileName(name);
        auto& dict = store->modelDict();
        auto found = dict.find(url);
        const bool holds = found != dict.end() && found->second.json() && found->second.json()->is_string();
        return use(holds ? &found->second.json()->get_ref<const std::string&>() : nullptr);
    }();
    RZAutoCodingWarp::forgetUnheld(name);
    return result;
}

// The GIF the store of `url` holds for it, its Base64 text decoded; none when it holds none. Any
// thread.
std::shared_ptr<const std::string> storedGif(const std::string& url)
{
    return withStoredText(url, [](const std::string* text) -> std::shared_ptr<const std::string> {
        if (text)
            if (auto data = kit::base64Decode(*text))
                return std::make_shared<const std::string>(std::move(*data));
        return nullptr;
    });
}

// Whether the GIF store of `url` holds a text for it (the text itself not decoded). Any thread.
bool storeHoldsAddress(const std::string& url)
{
    return withStoredText(url, [](const std::string* text) { return text != nullptr; });
}

} // namespace

// --- Serializer --------------------------------------------------------------------------------------

RZImageSerializer::RZImageSerializer()
{
    acceptableContentTypes = std::vector<std::string>{
        "image/tiff",   "image/jpeg", "image/gif",   "image/png",       "image/ico",
        "image/x-icon", "image/bmp",  "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};
    imageScale = kit::Screen::mainScreen().scale();
}

VQBPhotoContent RZImageSerializer::responseObjectForResponse(const kit::net::Response& response,
                                                             const std::string& data,
                                                             std::optional<kit::Error>& error) const
{
    // A failed check gives no picture: an error page or a wrong type is never shown as one.
    if (!validateResponse(response, error))
        return {};
    if (data.empty())
        return {};
    if (response.mimeType() == "image/gif")
        return {nullptr, std::make_shared<const std::string>(data)};
    kit::ImagePtr image = kit::Image::decode(data, imageScale);
    if (!image) {
        error = kit::Error{kit::net::kResponseSerializationErrorDomain, kit::net::kURLErrorCannotDecodeContentData,
                           "The picture could not be decoded"};
        return {};
    }
    if (!automaticallyInflatesResponseImage || image->isAnimated())
        return {image, nullptr};
    kit::Size size = image->size();
    if (size.width * image->scale() * size.height * image->scale() > kMaxInflatedPixels)
        return {image, nullptr};
    return {VQBPhoto::decodedImageWithImage(image), nullptr};
}

VQBPhotoContent RZImageSerializer::responseObjectForResponse(const kit::net::Response& response, std::string&& data,
                                                             std::optional<kit::Error>& error) const
{
    if (data.empty() || response.mimeType() != "image/gif")
        return responseObjectForResponse(response, std::as_const(data), error);
    if (!validateResponse(response, error))
        return {};
    return {nullptr, std::make_shared<const std::string>(std::move(data))};
}

kit::Json RZImageSerializer::archive() const
{
    return {{"imageScale", imageScale}, {"automaticallyInflatesResponseImage", automaticallyInflatesResponseImage}};
}

RZImageSerializer RZImageSerializer::unarchive(const kit::Json& archived)
{
    RZImageSerializer serializer;
    if (archived.is_object()) {
        if (archived.contains("imageScale") && archived["imageScale"].is_number())
            serializer.imageScale = archived["imageScale"].get<double>();
        if (archived.contains("automaticallyInflatesResponseImage") &&
            archived["automaticallyInflatesResponseImage"].is_boolean())
            serializer.automaticallyInflatesResponseImage = archived["automaticallyInflatesResponseImage"].get<bool>();
    }
    return serializer;
}

// --- Making photos -----------------------------------------------------------------------------------

std::shared_ptr<VQBPhoto> VQBPhoto::photoWithImage(kit::ImagePtr image)
{
    std::shared_ptr<VQBPhoto> photo(new VQBPhoto());
    photo->underlying_.image = std::move(image);
    photo->givenDirectly_ = true;
    return photo;
}

std::shared_ptr<VQBPhoto> VQBPhoto::photoWithFilePath(std::string path)
{
    std::shared_ptr<VQBPhoto> photo(new VQBPhoto());
    photo->photoPath_ = std::move(path);
    return photo;
}

std::shared_ptr<VQBPhoto> VQBPhoto::photoWithURL(std::string url)
{
    std::shared_ptr<VQBPhoto> photo(new VQBPhoto());
    photo->photoURL_ = std::move(url);
    return photo;
}

std::vector<std::shared_ptr<VQBPhoto>> VQBPhoto::photosWithImages(const std::vector<kit::ImagePtr>& images)
{
    std::vector<std::shared_ptr<VQBPhoto>> photos;
    for (const auto& image : images)
        if (image)
            photos.push_back(photoWithImage(image));
    return photos;
}

std::vector<std::shared_ptr<VQBPhoto>> VQBPhoto::photosWithFilePaths(const kit::Json& paths)
{
    std::vector<std::shared_ptr<VQBPhoto>> photos;
    if (!paths.is_array())
        return photos;
    for (const auto& element : paths)
        if (element.is_string())
            photos.push_back(photoWithFilePath(element.get<std::string>()));
    return photos;
}

std::vector<std::shared_ptr<VQBPhoto>> VQBPhoto::photosWithURLs(const kit::Json& urls)
{
    std::vector<std::shared_ptr<VQBPhoto>> photos;
    if (!urls.is_array())
        return photos;
    for (const auto& element : urls)
        if (element.is_string())
            photos.push_back(photoWithURL(element.get<std::string>()));
    return photos;
}

std::vector<std::shared_ptr<VQBPhoto>> VQBPhoto::photosWithURLs(const std::vector<std::string>& urls)
{
    std::vector<std::shared_ptr<VQBPhoto>> photos;
    for (const auto& url : urls)
        photos.push_back(photoWithURL(url));
    return photos;
}

// --- Caches ------------------------------------------------------------------------------------------

std::string VQBPhoto::gifCacheName(const std::optional<std::string>& url)
{
    return std::string("VQBPhoto") + "gifcache_" + KQUtil::getMd5_32Bit_String(url ? *url : std::string("urlNull"));
}

std::shared_ptr<RZAutoCodingWarp> VQBPhoto::gifCache()
{
    return RZAutoCodingWarp::readFromFileName(gifCacheName(photoURL_));
}

void VQBPhoto::observeMemoryWarnings()
{
    if (memoryWarning_ || !photoURL_)
        return;
    const std::string name = gifCacheName(photoURL_);
    memoryWarning_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidReceiveMemoryWarningNotification,
        [name](const kit::Notification&) { RZAutoCodingWarp::forgetUnheld(name); });
}

bool VQBPhoto::isLoadableURL(const std::string& url)
{
    std::string lower = kit::lowercased(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// One look for an address's picture in the disk tier and the GIF store (whether it holds the
// address: its text is not decoded for that), done once by whichever thread comes first: the picture
// work it was queued on, or the main thread asking for the answer before that work has begun it (the
// cost of the look as it was before it went off the main thread). A look under way is waited for.
struct VQBPhoto::CachedLook {
    enum class State { queued, running, done };
    std::mutex mutex;
    std::condition_variable finished;
    State state = State::queued;
    bool cached = false;

    // Cached from now on: a look still queued then reads nothing, one under way answers cached.
    void setFound()
    {
        {
            std::lock_guard lock(mutex);
            cached = true;
            if (state == State::queued)
                state = State::done;
        }
        finished.notify_all();
    }

    static bool lookFor(const std::string& url, kit::net::ImageCache& cache)
    {
        try {
            return cache.diskImageExists(url) || storeHoldsAddress(url);
        } catch (...) {
            return false; // an unreadable store holds nothing to show
        }
    }

    // Runs the look on this thread unless another has begun it; true when this thread ran it.
    bool runIfQueued(const std::string& url, kit::net::ImageCache& cache)
    {
        {
            std::lock_guard lock(mutex);
            if (state != State::queued)
                return false;
            state = State::running;
        }
        const bool found = lookFor(url, cache);
        {
            std::lock_guard lock(mutex);
            cached = cached || found;
            state = State::done;
        }
        finished.notify_all();
        return true;
    }

    bool answer(const std::string& url, kit::net::ImageCache& cache)
    {
        runIfQueued(url, cache);
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return state == State::done; });
        return cached;
    }
};

void VQBPhoto::lookForCachedPicture()
{
    if (cachedLook_ || !photoURL_ || !isLoadableURL(*photoURL_))
        return;
    auto look = std::make_shared<CachedLook>();
    cachedLook_ = look;
    auto cache = kit::net::ImageLoader::shared().imageCachePointer();
    kit::net::pictureWork().async([look, cache, url = *photoURL_] { look->runIfQueued(url, *cache); });
}

bool VQBPhoto::isUrlCached()
{
    if (!photoURL_)
        return false;
    if (kit::net::ImageLoader::shared().imageCache().imageFromMemory(*photoURL_))
        return true;
    if (!isLoadableURL(*photoURL_))
        return false; // nothing is loaded from it
    if (!cachedLook_)
        cachedLook_ = std::make_shared<CachedLook>(); // looked for here and now
    return cachedLook_->answer(*photoURL_, kit::net::ImageLoader::shared().imageCache());
}

bool VQBPhoto::lookInMemory()
{
    if (auto image = kit::net::ImageLoader::shared().imageCache().imageFromMemory(*photoURL_)) {
        underlying_ = {image, nullptr};
        return true;
    }
    return false;
}

void VQBPhoto::lookOnDiskOrDownload()
{
    // The disk tier's file, read and decoded off the main thread at full size (the page zooms into
    // it) and held by the photo alone; else the GIF store's record, read and its text decoded there.
    std::weak_ptr<VQBPhoto> weak = weak_from_this();
    auto cache = kit::net::ImageLoader::shared().imageCachePointer();
    const std::string url = *photoURL_;
    const uint64_t generation = loadGeneration_;
    kit::net::pictureWork().async([weak, cache, url, generation] {
        kit::ImagePtr image;
        if (cache->diskImageExists(url))
            image = cache->imageFromDisk(url, kit::net::ImageCache::KeepInMemory::no);
        std::shared_ptr<const std::string> gif;
        if (!image)
            gif = storedGif(url);
        kit::dispatch::main([weak, image = std::move(image), gif = std::move(gif), generation]() mutable {
            auto self = weak.lock();
            if (!self || self->loadGeneration_ != generation)
                return;
            if (image || gif) {
                self->underlying_ = {std::move(image), std::move(gif)};
                self->imageLoadingComplete();
                return;
            }
            self->download();
        });
    });
}

// --- Loading -----------------------------------------------------------------------------------------

void VQBPhoto::loadUnderlyingImageAndNotify()
{
    loadingInProgress_ = true;
    const uint64_t generation = ++loadGeneration_;
    std::weak_ptr<VQBPhoto> weak = weak_from_this();
    auto endOnMain = [weak] {
        kit::dispatch::main([weak] {
            if (auto self = weak.lock())
                self->imageLoadingComplete();
        });
    };
    if (!underlying_.empty()) {
        imageLoadingComplete();
        return;
    }
    if (photoPath_) {
        std::string path = *photoPath_;
        kit::dispatch::async([weak, path, generation] {
            kit::ImagePtr image;
            if (auto data = kit::files::read(path))
                image = decodedImageWithImage(kit::Image::decode(*data));
            kit::dispatch::main([weak, image, generation] {
                auto self = weak.lock();
                if (!self || self->loadGeneration_ != generation)
                    return;
                if (image)
                    self->underlying_ = {image, nullptr};
                self->imageLoadingComplete();
            });
        });
        return;
    }
    if (photoURL_ && isLoadableURL(*photoURL_)) {
        observeMemoryWarnings();
        if (lookInMemory()) {
            endOnMain();
            return;
        }
        lookOnDiskOrDownload();
        return;
    }
    // Nothing to load from (or an address of another scheme).
    imageLoadingComplete();
}

void VQBPhoto::download()
{
    auto session = photoSessionOverride() ? photoSessionOverride() : kit::net::HttpSession::create();
    std::weak_ptr<VQBPhoto> weak = weak_from_this();
    auto progress = [weak](const kit::net::Progress& p) {
        auto self = weak.lock();
        if (!self || !self->progressUpdateBlock || p.total <= 0)
            return;
        self->progressUpdateBlock(static_cast<float>(double(p.completed) / double(p.total)));
    };
    std::string url = *photoURL_;
    const uint64_t generation = loadGeneration_;
    // The answer's body to memory, the response handed over to this completion (a status outside
    // 200-299 comes as an error: no picture, as the serializer's check would give).
    session->download(
        url, std::string(), progress,
        [weak, session, url, generation](kit::net::Response& response,
                                         const std::optional<kit::Error>& transportError) {
            auto self = weak.lock();
            if (!self || (transportError && self->loadGeneration_ != generation))
                return;
            if (transportError) {
                self->imageLoadingComplete();
                return;
            }
            // Checked, decoded and written to the disk tier off the main thread; the answer, its
            // body with it, is handed over to that work, not copied.
            auto answer = std::make_shared<kit::net::Response>(std::move(response));
            auto cache = kit::net::ImageLoader::shared().imageCachePointer();
            kit::net::pictureWork().async([weak, url, answer, cache, generation,
                                           serializer = RZImageSerializer()]() mutable {
                std::optional<kit::Error> error;
                VQBPhotoContent content = serializer.responseObjectForResponse(*answer, std::move(answer->body), error);
                if (error)
                    content = {};
                std::string gifText;
                if (content.gifData)
                    gifText = kit::base64Encode(*content.gifData);
                else if (content.image)
                    cache->storeOnDisk(*content.image, answer->body, url); // the photo holds the picture
                answer.reset();
                // The GIF store of the address as stored (the one in the records' memory tier, else
                // from the disk tier), for any other entries it has.
                std::shared_ptr<RZAutoCodingWarp> stored;
                if (content.gifData)
                    stored = RZAutoCodingWarp::readFromFileName(gifCacheName(url));
                kit::dispatch::main([weak, url, generation, content = std::move(content), gifText = std::move(gifText),
                                     stored = std::move(stored)]() mutable {
                    auto self = weak.lock();
                    if (!self)
                        return;
                    if (content.gifData) {
                        // A new record, not the stored one changed: the stored one may be read on
                        // a picture work thread meanwhile. The photo keeps none once its save is
                        // asked; the records' memory tier keeps it until written, then lets it go
                        // (the photo holds the GIF's data; the text reads again the same).
                        const std::string name = gifCacheName(url);
                        auto record = RZAutoCodingWarp::initWithSpecialName(name);
                        if (stored)
                            for (const auto& [key, value] : stored->modelDict())
                                if (key != url)
                                    record->modelDict().emplace(key, value);
                        stored.reset();
                        record->modelDict()[url] = kit::Object(std::move(gifText));
                        record->saveInBackground();
                        record.reset();
                        RZAutoCodingWarp::backgroundSaves().async([name] { RZAutoCodingWarp::forgetUnheld(name); });
                    }
                    // (kept on disk above either way; shown only by the load that asked for it)
                    if (self->loadGeneration_ != generation)
                        return;
                    if (!content.empty())
                        self->underlying_ = std::move(content);
                    self->imageLoadingComplete();
                });
            });
        });
}

void VQBPhoto::imageLoadingComplete()
{
    loadingInProgress_ = false;
    // A picture loaded for the address is in the disk tier or the GIF store (or was in memory).
    if (photoURL_ && !underlying_.empty()) {
        if (!cachedLook_)
            cachedLook_ = std::make_shared<CachedLook>();
        cachedLook_->setFound();
    }
    kit::NotificationCenter::defaultCenter().post(kVQBPhotoLoadingDidEndNotification, kit::sharedFrom(this));
}

void VQBPhoto::unloadUnderlyingImage()
{
    loadingInProgress_ = false;
    ++loadGeneration_;
    if (!givenDirectly_ && (photoPath_ || photoURL_))
        underlying_ = {};
}

kit::ImagePtr VQBPhoto::decodedImageWithImage(const kit::ImagePtr& image)
{
    if (!image || image->isAnimated())
        return image;
    kit::Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return image;
    kit::ImageContext context(size, !image->hasAlpha(), image->scale());
    context.canvas().drawImage(*image, {0, 0, size.width, size.height});
    auto drawn = context.takeImage();
    return drawn ? drawn : image;
}

void VQBPhoto::setSessionForTesting(std::shared_ptr<kit::net::HttpSession> session)
{
    photoSessionOverride() = std::move(session);
}
