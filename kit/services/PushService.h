#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"

namespace kit {

class Timer;

// Who receives the push service's answers and payloads; the application routes them to its
// delegate. Every call arrives on the main run loop.
class PushNotificationDelegate {
public:
    virtual ~PushNotificationDelegate() = default;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken)
    {
        (void)deviceToken;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string& description) { (void)description; }
    virtual void didReceiveRemoteNotification(const Json& payload) { (void)payload; }
};

// The kinds of user notification the app asks to show.
enum UserNotificationType : unsigned {
    userNotificationTypeNone = 0,
    userNotificationTypeBadge = 1u << 0,
    userNotificationTypeSound = 1u << 1,
    userNotificationTypeAlert = 1u << 2,
};

// The platform's push notifications. Registration yields a 32-byte device token, made once per home
// and kept in the services folder. Payloads come from outside the process: the program hands over
// one given on its command line, and a drop folder is watched for payload files ("*.json", each
// one JSON object), which are taken in name order and removed; a damaged file is renamed to
// "<name>.bad" and skipped. Main thread only.
class PushService final : public std::enable_shared_from_this<PushService> {
public:
    // The service of the app's home; created on first use.
    static std::shared_ptr<PushService> shared();
    static void resetSharedForTesting();

    static std::shared_ptr<PushService> create(std::string folder);
    explicit PushService(std::string folder);
    ~PushService();

    void setDelegate(std::weak_ptr<PushNotificationDelegate> delegate);

    // --- Registration ---
    void registerUserNotificationSettings(unsigned types);
    unsigned currentUserNotificationSettings() const { return settings_; }
    // Answers the delegate with the device token on the next turn of the main run loop.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registered_; }
    // The 32 bytes of this home's device token (made and stored on first use).
    std::vector<uint8_t> deviceToken();
    // 64 lower-case hexadecimal digits: eight "%08x" groups of the token's big-endian 32-bit words.
    static std::string hexText(const std::vector<uint8_t>& deviceToken);

    // --- Payloads ---
    // Hands a payload to the delegate on the main run loop, as the platform delivers a push to a
    // running app. Payloads that arrive while no delegate is set wait for one.
    void deliverRemoteNotification(Json payload);
    // A payload given as text: a JSON object, or "@" and the path of a file holding one. Nullopt,
    // with the reason in `error`, for anything else.
    static std::optional<Json> payloadFromArgument(std::string_view argument, std::string* error = nullptr);

    // The drop folder (default: "push-inbox" in the services folder).
    const std::string& dropFolder() const { return dropFolder_; }
    void setDropFolder(std::string folder);
    // Takes every payload waiting in the drop folder, oldest name first, removing the files.
    std::vector<Json> takeDroppedPayloads();
    // At launch: the first waiting payload, to be passed in the launch options; the others stay
    // for the watcher.
    std::optional<Json> takeLaunchPayload();
    // Looks at the drop folder every `interval` seconds on the kit clock and delivers what it finds.
    void watchDropFolder(double interval = 1.0);
    void stopWatchingDropFolder();
    bool isWatchingDropFolder() const { return watcher_ != nullptr; }

    // The largest payload file read from the drop folder, in bytes.
    static constexpr size_t maxPayloadBytes = 64 * 1024;

private:
    std::vector<std::string> waitingFiles() const;
    std::optional<Json> takeFile(const std::string& name);
    void flushPending();

    std::string folder_;
    std::string dropFolder_;
    std::weak_ptr<PushNotificationDelegate> delegate_;
    std::vector<Json> pending_;
    std::vector<uint8_t> token_;
    unsigned settings_ = userNotificationTypeNone;
    bool registered_ = false;
    std::shared_ptr<Timer> watcher_;
};

} // namespace kit
