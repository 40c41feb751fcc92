#pragma once

#include <optional>
#include <string>

#include "api/clockIn/ATClockInModel.h"
#include "kit/base/Date.h"
#include "kit/services/LocalNotification.h"

// The one manager of the daily clock-in reminders. It keeps nothing of its own: a reminder is a
// local notification of the platform, repeating daily at the fire date's local time, identified by
// the pair of its user info's "XQLocalNotiName" and "XQLocalNotiId" (texts compared exactly; a
// notification whose values are not texts is never matched). At most one reminder per clock-in.
// Main thread only.
class XQLocalNotiManager {
public:
    struct LocalNoti {
        static constexpr const char* clockIn = "XQClockInLocalNoti";
        struct UserInfoKey {
            static constexpr const char* name = "XQLocalNotiName";
            static constexpr const char* identifier = "XQLocalNotiId";
            static constexpr const char* pushType = "pt";
        };
    };
    static constexpr int kPushType = 9;

    static XQLocalNotiManager& shareInstance();
    virtual ~XQLocalNotiManager() = default;

    // Removes the clock-in's reminder, then schedules a new one at `date` exactly as given: daily,
    // the default time zone, "[title] 时间到了", the default sound, the badge one above the
    // application's present one, user info {name, id text, "pt": 9}.
    virtual void addClockInNoti(const ATClockInModel& clockIn, kit::Date date);
    // The first scheduled notification matching the name and id, or none.
    virtual std::optional<kit::LocalNotification> doesExistLocalNoti(const std::string& name, const std::string& id);
    void deleteClockInNotify(const std::string& id);
    // Cancels the first scheduled notification matching the name and id.
    virtual void deleteLocalNoti(const std::string& name, const std::string& id);

    // The reminder's alert body for a clock-in title ("[] 时间到了" for none).
    static std::string alertBody(const std::string& title);

protected:
    XQLocalNotiManager() = default;
};
