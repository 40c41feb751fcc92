#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// Decides the API server's address: an override (in memory, then the user default
// "environmentUrl"; the settings screen offers no server choice, so it comes from `kiv --server`
// or a stored default), else the configuration's `serverUrl`, else the built-in address of the
// build settings.
class XQServerUrl final {
public:
    static XQServerUrl& sharedInstance();

    // Computed on every read; never ends with a separator added here (paths begin with "/").
    std::string serverUrl();

    std::optional<std::string> environmentUrl() const;
    void setEnvironmentUrl(std::optional<std::string> url);
    int32_t environmentId() const;
    void setEnvironmentId(int32_t environmentId);
    // Stores the text under the user default "environmentUrl"; changes nothing in memory.
    void updateEnvironmentUrl(const std::string& url);

    // Tests: back to the state at launch.
    static void resetForTesting();

private:
    XQServerUrl() = default;
    mutable std::mutex mutex_;
    std::optional<std::string> environmentUrl_;
    int32_t environmentId_ = 0;
};
