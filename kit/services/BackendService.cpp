/*
 * Keeps the hosted backend's settings in memory and writes two kinds of record: a line for each
 * app opening and an installation file for the push token. Both carry the application id held at
 * the time of the call, so setApplicationId has to come first for the id to appear in them. The
 * shared instance is made on first use, behind a global mutex separate from the instance's own.
 */
#include "kit/services/BackendService.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/services/PushService.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

std::unique_ptr<BackendService>& backendServiceSlot()
{
    static std::unique_ptr<BackendService> service;
    return service;
}
std::mutex gBackendServiceMutex;

} // namespace

BackendService& BackendService::shared()
{
    std::lock_guard lock(gBackendServiceMutex);
    auto& slot = backendServiceSlot();
    if (!slot)
        slot = std::make_unique<BackendService>(services::defaultFolder());
    return *slot;
}

void BackendService::resetSharedForTesting()
{
    std::lock_guard lock(gBackendServiceMutex);
    // Destroys the instance, so references taken earlier from shared() must not be used again; the
    // next shared() builds a new one.
    backendServiceSlot().reset();
}

BackendService::BackendService(std::string folder) : folder_(std::move(folder)) {}

void BackendService::setApplicationId(const std::string& applicationId, const std::string& clientKey)
{
    std::lock_guard lock(mutex_);
    applicationId_ = applicationId;
    clientKey_ = clientKey;
}

void BackendService::setAllowCrashReport(bool allow)
{
    std::lock_guard lock(mutex_);
    allowCrashReport_ = allow;
}

bool BackendService::allowsCrashReport() const
{
    std::lock_guard lock(mutex_);
    return allowCrashReport_;
}

void BackendService::trackAppOpenedWithLaunchOptions(const LaunchOptions& options)
{
    Json record = Json::object();
    record["time"] = Clock::now();
    // The first match wins: with both a push payload and an address, the record says "push" and
    // the address is left out.
    if (options.remoteNotification) {
        record["launchedBy"] = "push";
        record["payload"] = *options.remoteNotification;
    } else if (options.localNotification) {
        record["launchedBy"] = "localNotification";
        record["payload"] = options.localNotification->userInfo;
    } else if (!options.url.empty()) {
        // Only the scheme: an incoming address can carry tokens in its query.
        const auto colon = options.url.find(':');
        // "app:open?x=1" gives the scheme "app"; without a colon the scheme is an empty text.
        record["launchedBy"] = "url";
        record["scheme"] = colon == std::string::npos ? std::string() : options.url.substr(0, colon);
    } else {
        record["launchedBy"] = "user";
    }
    // Locked only now, as the steps above read the caller's options alone; from here the lock
    // covers applicationId_ and the append.
    std::lock_guard lock(mutex_);
    record["applicationId"] = applicationId_;
    services::appendJsonLine(appOpensPath(), record);
}

void BackendService::setDeviceToken(const std::vector<uint8_t>& deviceToken)
{
    std::lock_guard lock(mutex_);
    deviceToken_ = PushService::hexText(deviceToken);
    Json installation = Json::object();
    installation["applicationId"] = applicationId_;
    installation["deviceType"] = "ios";
    installation["deviceToken"] = deviceToken_;
    installation["updatedAt"] = Clock::now();
    services::writeJsonFile(installationPath(), installation);
}

std::string BackendService::deviceTokenText() const
{
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

std::string BackendService::appOpensPath() const
{
    // Called with mutex_ held, so it must not lock; folder_ does not change after construction.
    return files::join(folder_, "backend/app-opens.jsonl");
}
std::string BackendService::installationPath() const
{
    return files::join(folder_, "backend/installation.json");
}

} // namespace kit
