/*
 * Schedules, finds and cancels daily clock-in reminders held by the platform's notification
 * center. The user info written when a reminder is scheduled is what finds it again later: lookup
 * and cancellation both walk the scheduled list and test each entry with the same matcher.
 * Scheduling cancels the earlier reminder first, which keeps one per clock-in.
 */
#include "Controller/ClockIn/XQLocalNotiManager.h"

#include <utility>

#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/Application.h"

namespace {

// Both values must be texts before they are compared, so a notification carrying the number 12 as
// its identifier does not match the id "12".
bool matches(const kit::LocalNotification& notification, const std::string& name, const std::string& id)
{
    const auto& info = notification.userInfo;
    if (!info.is_object())
        return false;
    auto kind = info.find(XQLocalNotiManager::LocalNoti::UserInfoKey::name);
    auto identifier = info.find(XQLocalNotiManager::LocalNoti::UserInfoKey::identifier);
    if (kind == info.end() || identifier == info.end() || !kind->is_string() || !identifier->is_string())
        return false;
    return kind->get<std::string>() == name && identifier->get<std::string>() == id;
}

} // namespace

XQLocalNotiManager& XQLocalNotiManager::shareInstance()
{
    // Built on the first call and kept until the program ends.
    static XQLocalNotiManager manager;
    return manager;
}

std::string XQLocalNotiManager::alertBody(const std::string& title)
{
    // The title "Run" gives "[Run] 时间到了".
    return "[" + title + "] 时间到了";
}

void XQLocalNotiManager::addClockInNoti(const ATClockInModel& clockIn, kit::Date date)
{
    // The id is stored as decimal text because the matcher accepts only texts.
    const std::string id = std::to_string(clockIn.clockInId);
    // Cancelling must come before scheduling: the new reminder carries the same name and id, so a
    // later cancel could remove it instead of the old one.
    deleteLocalNoti(LocalNoti::clockIn, id);
    kit::LocalNotification notification;
    notification.fireDate = date;
    notification.repeatInterval = kit::CalendarUnit::day;
    notification.timeZone = kit::LocalNotification::defaultTimeZoneName();
    notification.alertBody = alertBody(clockIn.title);
    notification.soundName = kit::kLocalNotificationDefaultSoundName;
    // The badge is fixed at the moment of scheduling: with 3 showing on the application now, the
    // reminder carries 4.
    notification.applicationIconBadgeNumber = kit::Application::sharedApplication().applicationIconBadgeNumber() + 1;
    notification.userInfo = {{LocalNoti::UserInfoKey::name, LocalNoti::clockIn},
                             {LocalNoti::UserInfoKey::identifier, id},
                             {LocalNoti::UserInfoKey::pushType, kPushType}};
    kit::LocalNotificationCenter::shared()->scheduleLocalNotification(std::move(notification));
}

std::optional<kit::LocalNotification> XQLocalNotiManager::doesExistLocalNoti(const std::string& name,
                                                                             const std::string& id)
{
    // Returns a copy of the first match, so changing the result does not alter what is scheduled.
    for (auto& scheduled : kit::LocalNotificationCenter::shared()->scheduledLocalNotifications())
        if (matches(scheduled, name, id))
            return scheduled;
    return std::nullopt;
}

void XQLocalNotiManager::deleteClockInNotify(const std::string& id)
{
    deleteLocalNoti(LocalNoti::clockIn, id);
}

void XQLocalNotiManager::deleteLocalNoti(const std::string& name, const std::string& id)
{
    auto center = kit::LocalNotificationCenter::shared();
    for (const auto& scheduled : center->scheduledLocalNotifications())
        if (matches(scheduled, name, id)) {
            center->cancelLocalNotification(scheduled);
            // Stops at the first match, which is enough while addClockInNoti keeps one reminder
            // per clock-in. With no match nothing happens.
            return;
        }
}
