#pragma once

#include <string>

#include "kit/base/Date.h"

// Date formatting and calendar tests of module vexor, in the device's time zone and calendar.
namespace XQDate {

// The date as text in the pattern.
std::string transToString(kit::Date date, const std::string& format);
// The text of the moment `seconds` after 1970 in the pattern.
std::string transToStringFormat(double seconds, const std::string& format);
// The date read from the text; the current moment when the text does not match the pattern.
kit::Date stringToDate(const std::string& text, const std::string& format);
// Year, month, day, hour, minute, second, weekday ... of the date.
kit::date::Components calendarComponents(kit::Date date);
// The date falls on today's calendar day.
bool isToday(kit::Date date);
// The date falls on the calendar day before today, across month and year ends too.
bool isYesterday(kit::Date date);

} // namespace XQDate
