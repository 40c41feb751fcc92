// KQUtil: cache folders, first-time flags and version checks.
#include "api/AppSettings.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "kit/base/Text.h"

#include <algorithm>
#include <mutex>

namespace {

// The image downloader's disk-cache folder name.
constexpr const char* kImageCacheFolder = "kit.imagecache";

// Walks every level of the folder and hands each entry whose modification date lies more than
// limitSeconds before now to KQUtil::deleteFile. A path that is not a directory ends the call at
// once, so a cache folder that was never created needs no check by the caller.
void deleteOlderThan(const std::string& folder, double limitSeconds)
{
    if (!kit::files::isDirectory(folder))
        return;
    // Read once before the loop, so that all entries are measured against the same moment however
    // long the deleting takes.
    double now = kit::Clock::now();
    for (const auto& relative : kit::files::enumerate(folder, kit::files::Recursion::deep)) {
        std::string path = kit::files::join(folder, relative);
        auto modified = kit::files::modificationDate(path);
        if (!modified)
            continue; // an unreadable date stays
        // The comparison is strict: with a limit of 172800, an entry exactly 172800 seconds old
        // stays and one of 172801 goes.
        if (now - *modified > limitSeconds)
            KQUtil::deleteFile(path);
    }
}

} // namespace

std::string KQUtil::getPowerSearchPath()
{
    return kit::files::documentsFolder();
}

std::string KQUtil::imageCachePath()
{
    return kit::files::join(kit::files::cachesFolder(), kImageCacheFolder);
}

std::string KQUtil::imageCachePathDefault()
{
    return kit::files::join(kit::files::join(kit::files::cachesFolder(), "default"), kImageCacheFolder);
}

// A missing file counts as 0 bytes, so folderSizeAtPath can add up entries that vanish while it
// walks the folder.
int64_t KQUtil::fileSizeAtPath(const std::string& path)
{
    return kit::files::exists(path) ? kit::files::fileSize(path) : 0;
}

float KQUtil::folderSizeAtPath(const std::string& path)
{
    if (!kit::files::isDirectory(path))
        return 0;
    uint64_t total = 0;
    for (const auto& relative : kit::files::enumerate(path, kit::files::Recursion::deep))
        total += static_cast<uint64_t>(fileSizeAtPath(kit::files::join(path, relative)));
    // Converts bytes to units of 1048576 bytes, so a total of 5242880 gives 5.0. The sum stays a
    // 64-bit integer until here, and only the result is narrowed to float.
    return static_cast<float>(static_cast<double>(total) * (1.0 / 1048576.0));
}

// Returns true when nothing exists at the path afterwards as far as this call knows: an absent
// path counts as success. False means that the removal itself failed, and the reason goes to the
// log.
bool KQUtil::deleteFile(const std::string& path)
{
    if (!kit::files::exists(path))
        return true;
    std::string error;
    bool ok = kit::files::remove(path, &error);
    if (!ok)
        kit::log::warning("delete failed: " + error);
    return ok;
}

// A path that is missing or is not a directory also counts as empty.
bool KQUtil::isEmptyAtPath(const std::string& path)
{
    if (!kit::files::isDirectory(path))
        return true;
    return kit::files::enumerate(path).empty();
}

void KQUtil::deleteImageCacheSevenDayFiles()
{
    // The two folders have different age limits: 172800 seconds is two days, 604800 seconds is
    // seven.
    deleteOlderThan(imageCachePath(), 172800.0);
    deleteOlderThan(imageCachePathDefault(), 604800.0);
}

// Answers true once per key and records that in the user defaults, so asking uses up the first
// time. Later calls return false until removeFirstLoadForKey drops the flag. No key at all gives
// false and stores nothing.
bool KQUtil::isFirstLoadForKey(const std::optional<std::string>& key)
{
    if (!key)
        return false;
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.boolForKey(*key))
        return false;
    defaults.setBool(true, *key);
    defaults.synchronize();
    return true;
}

void KQUtil::removeFirstLoadForKey(const std::string& key)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.removeObjectForKey(key);
    defaults.synchronize();
}

int KQUtil::compareVersions(std::string_view a, std::string_view b)
{
    auto components = [](std::string_view text) {
        std::vector<int64_t> parts;
        for (const auto& piece : kit::split(text, "."))
            parts.push_back(kit::integerValue(piece));
        // Trailing zeros carry no weight: "2.1.0" becomes {2, 1}, the same as "2.1".
        while (!parts.empty() && parts.back() == 0)
            parts.pop_back();
        return parts;
    };
    auto x = components(a), y = components(b);
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        // The shorter list is padded with zeros. For "2.9" against "2.10" the first pair is equal
        // and 9 < 10 gives -1; for "2.1" against "2.1.3" the third pair is 0 and 3, again -1.
        int64_t p = i < x.size() ? x[i] : 0;
        int64_t q = i < y.size() ? y[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

bool KQUtil::isLatestVersion()
{
    return compareVersions(AppSettings::shared().appVersion(), XQDefaultModel::sharedInstance().iosVersion()) >= 0;
}

// An alert "版本更新" with the configuration's message and the one action "去更新", which opens the
// application's store page (a setting of the build).
void KQUtil::forceUpdateIfNeed(const std::shared_ptr<kit::ViewController>& screen)
{
    // The prompt depends on the configuration's flag alone; no version is compared here.
    auto config = XQDefaultModel::sharedInstance().iniModel();
    if (!config || config->needForceUpdate == 0)
        return;
    if (!screen)
        return;
    auto alert = kit::AlertController::alertControllerWithTitle(std::string("版本更新"), config->forceUpdateDesc,
                                                                kit::AlertControllerStyle::alert);
    alert->addAction(
        kit::AlertAction::actionWithTitle("去更新", kit::AlertActionStyle::defaultStyle, [](kit::AlertAction&) {
            // The address is read when the button is tapped, not when the alert is built. An empty
            // one opens nothing.
            auto url = AppSettings::shared().appStorePageUrl();
            if (!url.empty())
                kit::Application::sharedApplication().openURL(url);
        }));
    screen->presentViewController(alert, true);
}
