/*
 * Answers image requests by URL from memory, disk or network, joining callers that ask for the
 * same URL while it is loading. loadImage() registers a waiter in State::inFlight; the first
 * waiter starts the disk query, a miss there starts download(), and finish() removes the entry and
 * answers everyone who joined. The in-flight maps and wantedInMemory have no lock and are touched
 * on the main thread alone, which is why decoded pictures are sent back there before finish()
 * runs. Callbacks hold State rather than the loader.
 */
#include "kit/net/ImageLoader.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/MemoryPressure.h"
#include "kit/graphics/Image.h"

namespace kit::net {

namespace {

constexpr const char* kImageErrorDomain = "kit.net.image";

// A failure that says nothing about the address (the network was down or slow, the request was
// cancelled): the next request tries again instead of answering "failed before".
bool isPassingFailure(const Error& error)
{
    // Codes are compared only within the URL domain, so the decode error made in download(), which
    // has its own domain, counts as lasting and is remembered.
    if (error.domain != kURLErrorDomain)
        return false;
    switch (error.code) {
    case kURLErrorCancelled:
    case kURLErrorTimedOut:
    case kURLErrorCannotFindHost:
    case kURLErrorCannotConnectToHost:
    case kURLErrorNetworkConnectionLost: return true;
    default: return false;
    }
}

struct Waiter {
    ProgressHandler progress;
    ImageLoader::Completion completion;
};

} // namespace

// Shared with every callback in flight, so a loader may go while its downloads end.
struct ImageLoader::State {
    std::shared_ptr<ImageCache> cache;
    std::shared_ptr<HttpSession> session;
    // URL -> everyone waiting for it; the entry lives from the first request until the answer.
    std::map<std::string, std::vector<Waiter>> inFlight;
    // The first caller's options for each URL in flight, added and erased together with its
    // inFlight entry. They tell a later caller whether the picture will miss the memory tier.
    std::map<std::string, unsigned> inFlightOptions;
    // Loads in flight kept out of the memory tier that a later waiter wants kept there.
    std::set<std::string> wantedInMemory;
    std::set<std::string> failed;
    uint64_t downloads = 0;
    mutable std::mutex mutex; // guards `failed` and `downloads`, which tests read from any thread

    void finish(const std::string& url, std::shared_ptr<Image> image, std::optional<Error> error, ImageCacheType type)
    {
        auto it = inFlight.find(url);
        if (it == inFlight.end())
            return;
        // The waiters are moved out and the entry erased before any completion runs, so a
        // completion that asks for the same URL starts a new load instead of growing the list
        // being walked.
        auto waiters = std::move(it->second);
        inFlight.erase(it);
        inFlightOptions.erase(url);
        // The mark is erased even when the load failed, so it cannot carry over to a later load of
        // the same URL.
        if (wantedInMemory.erase(url) != 0 && image)
            cache->storeInMemory(image, url);
        {
            std::lock_guard lock(mutex);
            if (error && error->code != kURLErrorCancelled && !isPassingFailure(*error))
                failed.insert(url);
            // A success, from disk or network, lets later requests through without retryFailed.
            if (!error)
                failed.erase(url);
        }
        // Runs after the lock is released: a completion may call loadImage(), whose isFailedURL()
        // takes the same non-recursive mutex.
        for (auto& waiter : waiters) {
            if (waiter.completion)
                waiter.completion(image, error, type, true, url);
        }
    }

    // Passes a network report to those waiting at that moment; a caller who joined late sees only
    // the later ones. Reports for a URL no longer in flight are dropped.
    void progress(const std::string& url, const Progress& value)
    {
        auto it = inFlight.find(url);
        if (it == inFlight.end())
            return;
        for (auto& waiter : it->second) {
            if (waiter.progress)
                waiter.progress(value);
        }
    }
};

namespace {

// Keeps a downloaded picture in the tiers its options name. Any thread.
void keepDownload(ImageCache& cache, const std::shared_ptr<Image>& image, const std::string& body,
                  const std::string& url, unsigned options)
{
    // The two flags act independently: none keeps the picture in both tiers, keepOutOfMemory on
    // disk only, cacheMemoryOnly in memory only, and both together in neither.
    if (!(options & ImageLoader::keepOutOfMemory))
        cache.storeInMemory(image, url);
    if (!(options & ImageLoader::cacheMemoryOnly))
        cache.storeOnDisk(*image, body, url);
}

void download(const std::shared_ptr<ImageLoader::State>& state, const std::string& url, unsigned options)
{
    {
        std::lock_guard lock(state->mutex);
        // Counted before the request starts, so failed and repeated downloads are included.
        ++state->downloads;
    }
    state->session->download(
        url, {}, [state, url](const Progress& value) { state->progress(url, value); },
        [state, url, options](Response& response, const std::optional<Error>& error) {
            if (error) {
                state->finish(url, nullptr, error, ImageCacheType::none);
                return;
            }
            // Decode and store off the main thread, then answer on it; the body is handed over.
            pictureWork().async([state, url, options, body = std::move(response.body)] {
                // The tiers are filled before the answer is posted, so a completion that looks in
                // the cache comes after the stores.
                auto image = Image::decode(body, ImageCache::scaleForKey(url));
                if (image)
                    keepDownload(*state->cache, image, body, url, options);
                dispatch::main([state, url, image] {
                    std::optional<Error> failure;
                    // finish() remembers this failure, so the next load of the URL is refused
                    // unless it sets retryFailed.
                    if (!image)
                        failure = Error{kImageErrorDomain, -1, "下载的数据不是图片。"};
                    state->finish(url, image, failure, ImageCacheType::none);
                });
            });
        });
}

} // namespace

dispatch::LimitedQueue& pictureWork()
{
    static auto* queue = new dispatch::LimitedQueue(kPictureWorkAtOnce); // never destroyed: used until exit
    return *queue;
}

namespace {

// Read when a loader makes its own session; changing it leaves existing loaders as they are.
// Atomic, so it can be set and read from different threads.
std::atomic<double> gDefaultTimeoutInterval{15.0};

} // namespace

void ImageLoader::setDefaultTimeoutInterval(double seconds)
{
    gDefaultTimeoutInterval = seconds;
}

double ImageLoader::defaultTimeoutInterval()
{
    return gDefaultTimeoutInterval;
}

ImageLoader::ImageLoader(std::shared_ptr<ImageCache> cache, std::shared_ptr<HttpSession> session)
    : cache_(cache ? std::move(cache) : std::make_shared<ImageCache>()), state_(std::make_shared<State>())
{
    // The loader and its state share one cache, so pictures stored by a callback are visible
    // through imageCache().
    state_->cache = cache_;
    state_->session = session ? std::move(session)
                              : HttpSession::create(SessionConfiguration{.timeoutInterval = defaultTimeoutInterval()});
}

// Does not cancel anything: callbacks in flight own the state, and their completions still run
// after the loader is gone.
ImageLoader::~ImageLoader() = default;

namespace {

std::unique_ptr<ImageLoader>& sharedLoader()
{
    static std::unique_ptr<ImageLoader> loader;
    return loader;
}

} // namespace

ImageLoader& ImageLoader::shared()
{
    auto& loader = sharedLoader();
    // The static initialiser registers the holder once, however often the loader is reset. The
    // callback looks the loader up on each call instead of capturing it, and reports 0 when there
    // is none.
    static const bool reported = [] {
        memory::addReportedHolder("image downloader's memory tier", [] {
            auto& current = sharedLoader();
            // The tier's cost is in pixels and is multiplied by 4 for the report: one 1000 by 500
            // picture gives 2,000,000.
            return current ? current->imageCache().totalCost() * 4 : 0;
        });
        return true;
    }();
    (void)reported;
    if (!loader)
        loader = std::make_unique<ImageLoader>();
    return *loader;
}

void ImageLoader::resetShared()
{
    // References obtained from shared() end here; the next call to shared() makes a new loader
    // with an empty in-flight list and no remembered failures.
    sharedLoader().reset();
}

void ImageLoader::loadImage(const std::string& url, unsigned options, ProgressHandler progress, Completion completion)
{
    if (url.empty()) {
        if (completion)
            completion(nullptr, Error{kURLErrorDomain, kURLErrorBadURL, "URL 无效。"}, ImageCacheType::none, true, url);
        return;
    }
    // Checked ahead of both cache tiers, so a remembered failure is answered at once without
    // looking for a stored picture.
    if (!(options & retryFailed) && isFailedURL(url)) {
        if (completion)
            completion(nullptr, Error{kURLErrorDomain, kURLErrorBadURL, "此前下载失败的地址。"}, ImageCacheType::none,
                       true, url);
        return;
    }
    if (!(options & refreshCached)) {
        if (auto image = cache_->imageFromMemory(url)) {
            if (completion)
                completion(image, std::nullopt, ImageCacheType::memory, true, url);
            return;
        }
    }
    auto state = state_;
    // The waiter is registered before any lookup starts, because finish() does nothing for a URL
    // without an entry and queryCache() may answer inside the call.
    auto [it, first] = state->inFlight.try_emplace(url);
    it->second.push_back(Waiter{std::move(progress), std::move(completion)});
    if (!first) {
        // Only the first caller's options steer the load. If they keep the picture out of memory
        // and this caller does not, the mark makes finish() store it there on arrival.
        if (!(options & keepOutOfMemory) && (state->inFlightOptions[url] & keepOutOfMemory))
            state->wantedInMemory.insert(url);
        return;
    }
    state->inFlightOptions[url] = options;
    if (options & refreshCached) {
        download(state, url, options);
        return;
    }
    const auto keep = options & keepOutOfMemory ? ImageCache::KeepInMemory::no : ImageCache::KeepInMemory::yes;
    state->cache->queryCache(
        url,
        [state, url, options](std::shared_ptr<Image> image, ImageCacheType type) {
            if (image) {
                state->finish(url, image, std::nullopt, type);
                return;
            }
            download(state, url, options);
        },
        keep);
}

void ImageLoader::prefetchURLs(const std::vector<std::string>& urls, std::function<void(size_t, size_t)> progress,
                               std::function<void(size_t, size_t)> completion)
{
    struct Counts {
        size_t finished = 0, skipped = 0, total = 0;
    };
    // Shared by the completions of all the loads, which may run after this call has returned.
    auto counts = std::make_shared<Counts>();
    // Set before the loop, since a memory hit completes inside loadImage(): with three URLs and
    // the first in memory, progress gets (1, 3) straight away and the completion waits for the
    // rest.
    counts->total = urls.size();
    if (urls.empty()) {
        if (completion)
            completion(0, 0);
        return;
    }
    for (const auto& url : urls) {
        loadImage(url, retryFailed, {},
                  [counts, progress, completion](std::shared_ptr<Image>, const std::optional<Error>& error,
                                                 ImageCacheType, bool, const std::string&) {
                      // Counts list entries, not distinct URLs: an address given twice counts
                      // twice, though both may share one download. Three entries with one failure
                      // end in completion(3, 1).
                      ++counts->finished;
                      if (error)
                          ++counts->skipped;
                      if (progress)
                          progress(counts->finished, counts->total);
                      if (counts->finished == counts->total && completion)
                          completion(counts->finished, counts->skipped);
                  });
    }
}

void ImageLoader::cancelAll()
{
    // Reaches every request of the session, including those of others who share it. A load still
    // reading from disk has no request yet and goes on. Cancelled addresses are not remembered as
    // failed.
    state_->session->cancelAll();
}

uint64_t ImageLoader::downloadCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->downloads;
}

bool ImageLoader::isFailedURL(const std::string& url) const
{
    std::lock_guard lock(state_->mutex);
    return state_->failed.count(url) != 0;
}

} // namespace kit::net
