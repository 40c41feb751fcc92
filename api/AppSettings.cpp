/*
 * Finds the settings file, keeps its JSON object and answers lookups from the environment first
 * and the file second. The shared instance is loaded on first use under a mutex; loading tries the
 * candidate paths in order and stops at the first one that reads. With no usable file the object
 * stays empty and only environment values are found.
 */
#include "api/AppSettings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/base/Files.h"

#ifndef KIV_SOURCE_DIR_DEFAULT
#define KIV_SOURCE_DIR_DEFAULT ""
#endif

namespace {

constexpr const char* kSettingsFile = "settings/kiv-settings.json";

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An earlier path wins. For a program at /opt/app/bin/x the upward walk adds the settings path
// under /opt/app/bin, /opt/app, /opt and then /.
std::vector<std::string> candidatePaths()
{
    std::vector<std::string> paths;
    if (auto file = environment("KIV_SETTINGS_FILE"); !file.empty())
        paths.push_back(file);
    if (auto source = environment("KIV_SOURCE_DIR"); !source.empty())
        paths.push_back(kit::files::join(source, kSettingsFile));
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            paths.push_back((dir / kSettingsFile).string());
            // The parent of the root is the root itself, so without this break the walk would
            // never end.
            if (dir == dir.root_path())
                break;
        }
    }
    if (std::string(KIV_SOURCE_DIR_DEFAULT).size())
        paths.push_back(kit::files::join(KIV_SOURCE_DIR_DEFAULT, kSettingsFile));
    return paths;
}

std::mutex gMutex;
std::shared_ptr<const AppSettings> gShared;

} // namespace

// "signSalt" becomes "KIV_SIGN_SALT"; a capital in first place gets no extra underscore.
std::string AppSettings::environmentName(std::string_view key)
{
    std::string name = "KIV_";
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (std::isupper(c) && i > 0)
            name += '_';
        name += static_cast<char>(std::toupper(c));
    }
    return name;
}

bool AppSettings::read(const std::string& path)
{
    auto text = kit::files::read(path);
    if (!text)
        return false;
    auto json = kit::json::parse(*text);
    if (!json || !json->is_object())
        return false;
    values_ = std::move(*json);
    path_ = path;
    return true;
}

AppSettings AppSettings::load()
{
    AppSettings settings;
    for (const auto& path : candidatePaths())
        if (settings.read(path))
            break;
    return settings;
}

AppSettings AppSettings::fromFile(const std::string& path)
{
    AppSettings settings;
    settings.read(path);
    return settings;
}

const AppSettings& AppSettings::shared()
{
    // Held through load(), so two first callers cannot both build an instance; load() itself must
    // not take this lock.
    std::lock_guard lock(gMutex);
    if (!gShared)
        gShared = std::shared_ptr<const AppSettings>(new AppSettings(load()));
    return *gShared;
}

void AppSettings::reload()
{
    std::lock_guard lock(gMutex);
    // The earlier instance is kept alive: callers may still hold a reference to it.
    static std::vector<std::shared_ptr<const AppSettings>> retired;
    if (gShared)
        retired.push_back(gShared);
    gShared = std::shared_ptr<const AppSettings>(new AppSettings(load()));
}

std::string AppSettings::value(std::string_view key) const
{
    // An empty variable counts as unset, and a file value that is not a string reads as "".
    if (auto env = environment(environmentName(key).c_str()); !env.empty())
        return env;
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}
