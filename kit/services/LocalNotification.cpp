/*
 * Turns a notification into a JSON record and back, and computes when a daily one fires next. Both
 * directions use the same keys, so a key has to change in both. The date functions step through
 * the local calendar and fall back on 86400 seconds where it gives no usable answer.
 */
#include "kit/services/LocalNotification.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "kit/base/Files.h"
#include "kit/base/Text.h"

namespace kit {

Json LocalNotification::toJson() const
{
    Json record = Json::object();
    record["identifier"] = identifier;
    record["fireDate"] = fireDate;
    record["timeZone"] = timeZone;
    record["repeatInterval"] = static_cast<uint64_t>(repeatInterval);
    record["alertBody"] = alertBody;
    record["soundName"] = soundName;
    record["applicationIconBadgeNumber"] = applicationIconBadgeNumber;
    record["userInfo"] = userInfo;
    return record;
}

std::optional<LocalNotification> LocalNotification::fromJson(const Json& record)
{
    if (!record.is_object() || !record.contains("fireDate") || !record["fireDate"].is_number())
        return std::nullopt;
    LocalNotification item;
    item.identifier = json::text(record, "identifier");
    item.fireDate = json::number(record, "fireDate");
    item.timeZone = json::text(record, "timeZone");
    // Any stored value other than the one for day loads as none, so a 32 yields a one-shot
    // notification.
    item.repeatInterval = json::integer(record, "repeatInterval") == static_cast<int64_t>(CalendarUnit::day)
                              ? CalendarUnit::day
                              : CalendarUnit::none;
    item.alertBody = json::text(record, "alertBody");
    item.soundName = json::text(record, "soundName");
    item.applicationIconBadgeNumber = json::integer(record, "applicationIconBadgeNumber");
    item.userInfo = json::dictionary(record, "userInfo");
    return item;
}

namespace {
// Dates as far as a time_t holds them once floored (some 30 million years either way).
bool withinTheCalendar(double date)
{
    // NaN fails this comparison too, so it takes the callers' fallback and never reaches the cast
    // to time_t.
    return std::fabs(date) < 1e15;
}
} // namespace

double LocalNotification::nextDay(double date)
{
    if (!withinTheCalendar(date))
        return date + 86400;
    // floor() keeps the fraction from 0 up to 1 before 1970 as well: -0.25 splits into -1 and
    // 0.75.
    const double whole = std::floor(date);
    const double fraction = date - whole;
    const auto seconds = static_cast<time_t>(whole);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return date + 86400;
    // mktime() normalises the overflow: 32 January becomes 1 February.
    local.tm_mday += 1;
    local.tm_isdst = -1; // the wall-clock time is kept across a change of daylight saving
    const time_t next = std::mktime(&local);
    // -1 is mktime()'s failure value; a result that is not later would stall the loop in
    // nextLocalTimeAfter().
    if (next == static_cast<time_t>(-1) || static_cast<double>(next) <= whole)
        return date + 86400;
    return static_cast<double>(next) + fraction;
}

double LocalNotification::nextLocalTimeAfter(double date, double after)
{
    if (date > after)
        return date;
    if (!withinTheCalendar(date) || !withinTheCalendar(after))
        return after + 86400;
    const double fraction = date - std::floor(date);
    const auto seconds = static_cast<time_t>(std::floor(date));
    const auto now = static_cast<time_t>(std::floor(after));
    std::tm wanted{};
    std::tm today{};
    if (!::localtime_r(&seconds, &wanted) || !::localtime_r(&now, &today))
        return after + 86400;
    // The fire date's wall-clock time on the day of `after`, then day by day until it is later.
    today.tm_hour = wanted.tm_hour;
    today.tm_min = wanted.tm_min;
    today.tm_sec = wanted.tm_sec;
    // The flag from localtime_r() belongs to the hour of `after`; the wanted hour may lie across a
    // clock change.
    today.tm_isdst = -1;
    const time_t start = std::mktime(&today);
    double next = start == static_cast<time_t>(-1) ? after : static_cast<double>(start) + fraction;
    // With 21:00 wanted and `after` on Thursday at 22:00, the start is Thursday 21:00 and one step
    // gives Friday 21:00; with `after` at 20:00 no step is taken.
    for (int i = 0; next <= after && i < 3; ++i)
        next = nextDay(next);
    return next > after ? next : after + 86400;
}

std::string LocalNotification::defaultTimeZoneName()
{
    // A leading colon is dropped, so ":Europe/Berlin" gives "Europe/Berlin".
    if (const char* zone = std::getenv("TZ"); zone && *zone)
        return *zone == ':' ? std::string(zone + 1) : std::string(zone);
    if (const auto name = files::read("/etc/timezone")) {
        const std::string value = trim(*name);
        if (!value.empty())
            return value;
    }
    return "UTC";
}

} // namespace kit
