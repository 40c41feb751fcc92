#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class ViewController;
} // namespace kit

// KQUtil, the application's shared helpers, one header per category: Cache folders and their sizes,
// first-time flags, and version checks.
namespace KQUtil {

// --- Cache folders, first-time flags, versions ------------------------------------------------
std::string getPowerSearchPath();
std::string imageCachePath();
std::string imageCachePathDefault();
int64_t fileSizeAtPath(const std::string& path);
float folderSizeAtPath(const std::string& path);
bool deleteFile(const std::string& path);
bool isEmptyAtPath(const std::string& path);
void deleteImageCacheSevenDayFiles();
bool isFirstLoadForKey(const std::optional<std::string>& key);
void removeFirstLoadForKey(const std::string& key);
// The running version is not older than the configuration's newest one, compared component by
// component ("2.10" is newer than "2.9").
bool isLatestVersion();
// Compares two dotted version texts component by component: <0, 0, >0.
int compareVersions(std::string_view a, std::string_view b);
void forceUpdateIfNeed(const std::shared_ptr<kit::ViewController>& screen);

} // namespace KQUtil
