#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/services/LocalNotification.h"

namespace kit {

// Who receives local notifications when they fire; the application routes them to its delegate.
class LocalNotificationDelegate {
public:
    virtual ~LocalNotificationDelegate() = default;
    virtual void didReceiveLocalNotification(const LocalNotification& notification) { (void)notification; }
};

// Posted on the default centre when a local notification fires, with userInfo {"alertBody",
// "userInfo"}: the desktop window shows it as a banner.
inline constexpr const char* kLocalNotificationDeliveredNotification = "KitLocalNotificationDelivered";

// The platform's list of scheduled local notifications of the app. Notifications are kept in a
// file of the services folder, so they outlive the process, and fire on the kit clock: a one-shot
// notification once at its fire date, a daily one at the same local time every day. A one-shot
// notification whose fire date has passed fires at once; a daily one scheduled with a past fire
// date fires first at its next local time (a reminder read from "21:00" alone names a day long
// past). Fired notifications go to the delegate on the main run loop; those that fire while no
// delegate is set wait for one. Main thread only.
class LocalNotificationCenter final : public std::enable_shared_from_this<LocalNotificationCenter> {
public:
    // The centre of the app's home; created on first use.
    static std::shared_ptr<LocalNotificationCenter> shared();
    // Tests: drops the shared centre (its timers with it); the next shared() reads the home again.
    static void resetSharedForTesting();

    // A centre keeping its list in `folder`; reads what an earlier run scheduled and arms it.
    static std::shared_ptr<LocalNotificationCenter> create(std::string folder);
    ~LocalNotificationCenter();

    void setDelegate(std::weak_ptr<LocalNotificationDelegate> delegate);

    // Schedules a copy of the notification and returns its identifier (a new one when the
    // notification has none; an existing identifier replaces that notification). A fire date that
    // is not a finite number schedules nothing and returns "".
    std::string scheduleLocalNotification(LocalNotification notification);
    // Delivers the notification at once without scheduling it.
    void presentLocalNotificationNow(LocalNotification notification);
    // Cancels the scheduled notification with the same identifier; nothing when there is none.
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();

    // The scheduled notifications in the order they were scheduled.
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // When the scheduled notification with this identifier fires next.
    std::optional<double> nextFireDate(const std::string& identifier) const;

    const std::string& path() const { return path_; }

    explicit LocalNotificationCenter(std::string folder);

private:
    struct Entry {
        LocalNotification notification;
        double nextFire = 0;
    };

    void load();
    void save() const;
    void arm();
    void fireDue();
    void deliver(const LocalNotification& notification);
    void flushPending();

    std::string path_;
    std::vector<Entry> entries_;
    std::weak_ptr<LocalNotificationDelegate> delegate_;
    std::vector<LocalNotification> pending_; // fired while no delegate was set
    RunLoop::TimerId timer_ = 0;
};

} // namespace kit
