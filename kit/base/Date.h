#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A moment in time: seconds since 1970-01-01 00:00:00 UTC.
using Date = double;

// Dates, their text forms and calendar fields. Patterns are ICU's ("yyyy-MM-dd HH:mm", "MM月dd日",
// "EEEE"); names of months and weekdays are Chinese (zh_CN), as the app's users see them. Every
// function that depends on a time zone takes an optional IANA zone id ("Asia/Shanghai", "UTC"); an
// empty id means the local zone. Thread-safe.
namespace date {

// Seconds between 1970-01-01 and the platform's reference date 2001-01-01 (UTC).
inline constexpr double kReferenceDateOffset = 978307200.0;

// Now, from kit::Clock (virtual in tests).
Date now();
// Milliseconds since 1970 as the platform computes them: (int64)(seconds * 1000), fraction cut off.
int64_t millisecondsSince1970(Date date);
double secondsSinceReferenceDate(Date date);
Date fromReferenceDate(double secondsSince2001);

std::string format(Date date, std::string_view pattern, std::string_view timeZoneId = {});
// Nullopt unless the whole text matches the pattern.
std::optional<Date> parse(std::string_view text, std::string_view pattern, std::string_view timeZoneId = {});

struct Components {
    int year = 0;
    int month = 0; // 1-12
    int day = 0;   // 1-31
    int hour = 0;  // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 0; // 1 = Sunday ... 7 = Saturday, as the platform counts
    int millisecond = 0;
};

Components components(Date date, std::string_view timeZoneId = {});
// The moment of the given fields (weekday ignored). Nullopt for fields out of range.
std::optional<Date> fromComponents(const Components& fields, std::string_view timeZoneId = {});
// Midnight at the start of the date's day.
Date startOfDay(Date date, std::string_view timeZoneId = {});
// Whole calendar days from `from` to `to` (negative when `to` is earlier), as the calendar counts
// them between the two moments: 23 hours is 0 days, 24 hours across a daylight change is 1 day.
int64_t daysBetween(Date from, Date to, std::string_view timeZoneId = {});
// Both moments fall on the same calendar day.
bool isSameDay(Date a, Date b, std::string_view timeZoneId = {});

} // namespace date
} // namespace kit
