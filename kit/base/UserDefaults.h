#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/Json.h"

namespace kit {

// The standard user defaults: small values by key, kept as one JSON object in
// Library/Preferences/defaults.json under the app home. Loaded on first use; every change is written
// at once and atomically, so nothing is lost when the program stops. A file that cannot be read as
// a JSON object is set aside as defaults.json.damaged with one log line, and the defaults start
// empty. When the home moves (kit::files::setHome) the store reads the new home's file on next use.
// Thread-safe.
class UserDefaults final {
public:
    static UserDefaults& standard();
    // Tests: forget what is in memory, so the next use reads the file again.
    static void resetStandard();

    explicit UserDefaults(std::string path);

    // Readers follow the platform: a missing key gives false, 0, 0.0 or nullopt; a text read as a
    // number gives its leading-number reading, a number read as text its decimal text.
    bool boolForKey(std::string_view key);
    int64_t integerForKey(std::string_view key);
    double doubleForKey(std::string_view key);
    std::optional<std::string> stringForKey(std::string_view key);
    // Bytes stored with setData.
    std::optional<std::string> dataForKey(std::string_view key);
    // The stored value as it is; null when missing.
    Json objectForKey(std::string_view key);
    bool hasKey(std::string_view key);

    void setBool(bool value, std::string_view key);
    void setInteger(int64_t value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void setString(std::string_view value, std::string_view key);
    void setData(std::string_view bytes, std::string_view key);
    // Setting null removes the key.
    void setObject(const Json& value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes unsaved changes (after a failed write); true when the file holds every value.
    bool synchronize();

    // Path of the file behind this store.
    std::string path();

private:
    void loadIfNeeded(); // caller holds mutex_
    void store(std::string_view key, Json value);
    bool save();                              // caller holds mutex_
    const Json* lookup(std::string_view key); // caller holds mutex_

    std::mutex mutex_;
    std::string fixedPath_; // empty for the standard store, which follows the home
    std::string loadedPath_;
    uint64_t loadedGeneration_ = 0;
    bool loaded_ = false;
    bool dirty_ = false;
    Json values_ = Json::object();
};

} // namespace kit
