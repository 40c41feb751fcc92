#include "Util/XQVideoCache.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/net/HttpSession.h"

#include "core/XQHttpManager.h"

namespace {

std::string lowercase(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An absolute http(s) address with a host and a non-empty last path component.
bool isCacheableUrl(const std::string& url)
{
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    std::string scheme = lowercase(std::string_view(url).substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return false;
    std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto pathStart = rest.find('/');
    if (pathStart == 0 || pathStart == std::string_view::npos)
        return false; // no host, or no path
    std::string_view path = rest.substr(pathStart);
    return path.back() != '/';
}

std::string withTrailingSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::atomic<uint64_t> gDownloadCounter{0};

// Ends a download that grows past the limit: progress arrives on the network thread, possibly
// before the task handle is known, so both sides meet under the lock.
struct VideoSizeGuard {
    std::mutex mutex;
    std::shared_ptr<kit::net::Task> task;
    bool exceeded = false;

    void exceed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (exceeded)
            return;
        exceeded = true;
        if (task)
            task->cancel();
    }
    void attach(std::shared_ptr<kit::net::Task> running)
    {
        std::lock_guard<std::mutex> lock(mutex);
        task = std::move(running);
        if (exceeded && task)
            task->cancel();
    }
    bool wasExceeded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return exceeded;
    }
};

} // namespace

XQVideoCache& XQVideoCache::sharedInstance()
{
    static XQVideoCache* instance = new XQVideoCache(kit::files::join(kit::files::documentsFolder(), "cache/video"));
    return *instance;
}

XQVideoCache::XQVideoCache(std::string folder)
{
    setCacheFilePath(std::move(folder));
}

void XQVideoCache::setCacheFilePath(std::string folder)
{
    cacheFilePath_ = withTrailingSlash(std::move(folder));
    if (!kit::files::exists(cacheFilePath_) && !kit::files::makeFolders(cacheFilePath_))
        kit::log::warning("video cache: cannot create its folder");
}

std::optional<std::string> XQVideoCache::fileNameForUrl(const std::string& url)
{
    if (!isCacheableUrl(url))
        return std::nullopt;
    return kit::sha256Hex(url) + ".mp4";
}

float XQVideoCache::progressFraction(int64_t completed, int64_t total)
{
    if (total <= 0)
        return 0.0f;
    return static_cast<float>(completed) / static_cast<float>(total);
}

std::optional<std::string> XQVideoCache::loadVideoFromCacheFile(const std::string& url) const
{
    auto name = fileNameForUrl(url);
    if (!name)
        return std::nullopt;
    std::string path = cacheFilePath_ + *name;
    if (!kit::files::exists(path) || kit::files::isDirectory(path))
        return std::nullopt;
    return path;
}

void XQVideoCache::loadVideoData(const std::string& url, Progress progress, Completion completion)
{
    auto name = fileNameForUrl(url);
    if (!name) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const std::string target = cacheFilePath_ + *name;
    // The folder may have gone since the cache was made (the cache was cleared): it comes back.
    if (!kit::files::exists(cacheFilePath_) && !kit::files::makeFolders(cacheFilePath_))
        kit::log::warning("video cache: cannot create its folder");
    // Each download streams into its own file, so two downloads of one address never write into
    // each other; the finished file then replaces the entry in one rename.
    const std::string partial = cacheFilePath_ + kit::sha256Hex(url + "#" + std::to_string(++gDownloadCounter)) +
                                ".download";
    // The request client's limit of seconds without transfer (raised by tests on a loaded machine).
    kit::net::HttpSession::Configuration configuration;
    configuration.timeoutInterval = XQHttpManager::sharedInstance().defaultTimeoutInterval();
    auto session = kit::net::HttpSession::create(configuration);
    auto guard = std::make_shared<VideoSizeGuard>();
    const int64_t limit = maxBytes_;
    auto onProgress = [progress = std::move(progress), guard, limit](const kit::net::Progress& report) {
        if (report.completed > limit || report.total > limit) {
            guard->exceed();
            return;
        }
        if (progress)
            progress(progressFraction(report.completed, report.total));
    };
    // The session is kept by its own completion until the download ends.
    auto task = session->download(
        url, partial, onProgress,
        [session, target, partial, guard, completion = std::move(completion)](const kit::net::Response& response,
                                                                              const std::optional<kit::Error>& error) {
            std::optional<std::string> result;
            if (guard->wasExceeded()) {
                kit::log::warning("video download abandoned: larger than the cache accepts");
                if (!response.filePath.empty())
                    kit::files::remove(response.filePath);
            } else if (error) {
                kit::log::warning("video download failed: " + error->description);
            } else if (response.filePath.empty() || !kit::files::move(response.filePath, target)) {
                kit::log::warning("video download: cannot store the file");
            } else {
                result = target;
            }
            kit::files::remove(partial);
            if (completion)
                completion(result);
        });
    guard->attach(std::move(task));
}
