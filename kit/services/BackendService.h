#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/services/LaunchOptions.h"

namespace kit {

// The hosted backend service's client, as far as the start-up uses it: its application id and
// client key, its own crash reporting switch, app-open analytics and push-token registration.
// App opens are appended as JSON lines to "backend/app-opens.jsonl" in the services folder; the
// registered token is kept in "backend/installation.json". The client key stays in memory only.
// Thread-safe.
class BackendService final {
public:
    static BackendService& shared();
    static void resetSharedForTesting();

    explicit BackendService(std::string folder);

    void setApplicationId(const std::string& applicationId, const std::string& clientKey);
    const std::string& applicationId() const { return applicationId_; }
    bool hasClientKey() const { return !clientKey_.empty(); }

    void setAllowCrashReport(bool allow);
    bool allowsCrashReport() const;

    // Records an app opening; `launchedBy` in the record says what opened it ("user", "push",
    // "localNotification" or "url"), with the push payload when there is one.
    void trackAppOpenedWithLaunchOptions(const LaunchOptions& options);

    // Registers the device token (raw bytes) for pushes to this installation.
    void setDeviceToken(const std::vector<uint8_t>& deviceToken);
    std::string deviceTokenText() const;

    std::string appOpensPath() const;
    std::string installationPath() const;

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::string applicationId_;
    std::string clientKey_;
    std::string deviceToken_;
    bool allowCrashReport_ = false;
};

} // namespace kit
