#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/base/Json.h"

namespace kit {

// How often a local notification comes back; the values are the platform's calendar units.
enum class CalendarUnit : uint64_t {
    none = 0,
    day = 16,
};

// The text of the platform's default notification sound.
inline constexpr const char* kLocalNotificationDefaultSoundName = "default";

// One local notification as the app builds it. `identifier` is given by the notification centre
// when it schedules the notification and names it from then on (cancel, lookup, persistence).
struct LocalNotification {
    std::string identifier;
    double fireDate = 0;  // seconds since 1970
    std::string timeZone; // the zone the fire date was chosen in (a daily repeat keeps its local time)
    CalendarUnit repeatInterval = CalendarUnit::none;
    std::string alertBody;
    std::string soundName;
    int64_t applicationIconBadgeNumber = 0;
    Json userInfo = Json::object(); // the payload the app reads back ("pt", "XQLocalNotiId", ...)

    Json toJson() const;
    // Nullopt for a record that is not an object or has no fire date.
    static std::optional<LocalNotification> fromJson(const Json& record);

    // The next time a daily notification fires after `date`: the same local wall-clock time on
    // the following calendar day.
    static double nextDay(double date);
    // When a daily notification with this fire date next fires after `after`: the fire date itself
    // when it is later, otherwise its local wall-clock time on the first day that comes after.
    static double nextLocalTimeAfter(double date, double after);

    // The name of the process's default time zone ("UTC" when none is set).
    static std::string defaultTimeZoneName();
};

} // namespace kit
