#pragma once

#include <optional>
#include <string>

#include "kit/base/Json.h"
#include "kit/services/LocalNotification.h"

namespace kit {

// What the platform hands the application at launch: the notification or the address that
// started it, when one did.
struct LaunchOptions {
    std::optional<Json> remoteNotification; // a push payload (a JSON object)
    std::optional<LocalNotification> localNotification;
    std::string url;

    bool empty() const { return !remoteNotification && !localNotification && url.empty(); }
};

} // namespace kit
