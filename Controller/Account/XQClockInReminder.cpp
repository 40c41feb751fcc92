/*
 * Keeps at most one daily reminder per clock-in by cancelling those already scheduled for its id
 * before adding the new one.
 */
#include "Controller/Account/XQClockInReminder.h"

#include "kit/services/LocalNotification.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/Application.h"

namespace XQClockInReminder {

void addClockInNoti(const ATClockInModel& clockIn, kit::Date date)
{
    auto center = kit::LocalNotificationCenter::shared();
    std::string id = std::to_string(clockIn.clockInId);
    for (const auto& scheduled : center->scheduledLocalNotifications()) {
        // Both the name and the id must match, so another kind of notification with the same id is
        // left alone.
        if (scheduled.userInfo.value("XQLocalNotiName", "") == "XQClockInLocalNoti" &&
            scheduled.userInfo.value("XQLocalNotiId", "") == id)
            center->cancelLocalNotification(scheduled);
    }
    std::string zone = kit::LocalNotification::defaultTimeZoneName();
    auto wanted = kit::date::components(date, zone);
    auto today = kit::date::components(kit::date::now(), zone);
    // Only the hour and minute of the given date count; they are placed on today's date.
    today.hour = wanted.hour;
    today.minute = wanted.minute;
    today.second = 0;
    kit::Date fireDate = kit::date::fromComponents(today, zone).value_or(date);
    // A time already reached moves to the next day: at 10:00, a reminder for 09:30 or 10:00 first
    // fires tomorrow, one for 10:30 today.
    if (fireDate <= kit::date::now())
        fireDate = kit::LocalNotification::nextDay(fireDate);

    kit::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.timeZone = zone;
    notification.repeatInterval = kit::CalendarUnit::day;
    notification.alertBody = "[" + clockIn.title + "] 时间到了";
    notification.soundName = kit::kLocalNotificationDefaultSoundName;
    notification.applicationIconBadgeNumber = kit::Application::sharedApplication().applicationIconBadgeNumber() + 1;
    // The id is stored as text because the search above compares it as a string.
    notification.userInfo = {{"XQLocalNotiName", "XQClockInLocalNoti"}, {"XQLocalNotiId", id}, {"pt", 9}};
    center->scheduleLocalNotification(std::move(notification));
}

} // namespace XQClockInReminder
