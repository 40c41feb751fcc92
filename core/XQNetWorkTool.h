#pragma once

#include <cstdint>
#include <memory>

#include "kit/base/NotificationCenter.h"

namespace kit {
class Reachability;
}

// Knows which network the device uses, through the platform's reachability notifier for the
// internet connection, and keeps the flag that lets the video player ask only once per cellular
// connection whether to play over cellular data. One shared tool for the process. Main thread.
class XQNetWorkTool final {
public:
    // Network status values, as the notifier gives them.
    static constexpr int32_t kNotReachable = 0;
    static constexpr int32_t kReachableViaWiFi = 1;
    static constexpr int32_t kReachableViaWWAN = 2; // the cellular network

    // Made on the first call, once, also under concurrent first calls; starts the notifier.
    static XQNetWorkTool& sharedInstance();
    ~XQNetWorkTool();

    XQNetWorkTool(const XQNetWorkTool&) = delete;
    XQNetWorkTool& operator=(const XQNetWorkTool&) = delete;

    // 0 not reachable, 1 Wi-Fi, 2 cellular; asked anew at every call.
    int32_t currentStatus() const;
    // True exactly on cellular while the user has not yet agreed to use it on this connection.
    bool needHint() const;

    bool isHint() const { return isHint_; }
    // Set to true once the user agreed to play over cellular data.
    void setIsHint(bool isHint) { isHint_ = isHint; }

    const std::shared_ptr<kit::Reachability>& reachability() const { return reachability_; }

    // A change reported by the notifier: one that finds cellular makes the next video ask again.
    void reachabilityChanged(const kit::Notification& notification);

    // Tests and the desktop shell: every notifier answers `status` from now on (a change is
    // reported at once, as the notifier reports real ones).
    void setCurrentStatus(int32_t status);

private:
    XQNetWorkTool();

    bool isHint_ = false;
    std::shared_ptr<kit::Reachability> reachability_;
    kit::ObserverToken observer_;
};
