#include "ui/XQDate.h"

namespace XQDate {

std::string transToString(kit::Date date, const std::string& format)
{
    return kit::date::format(date, format);
}

std::string transToStringFormat(double seconds, const std::string& format)
{
    return kit::date::format(seconds, format);
}

kit::Date stringToDate(const std::string& text, const std::string& format)
{
    if (auto date = kit::date::parse(text, format))
        return *date;
    return kit::date::now();
}

kit::date::Components calendarComponents(kit::Date date)
{
    return kit::date::components(date);
}

bool isToday(kit::Date date)
{
    return kit::date::isSameDay(date, kit::date::now());
}

bool isYesterday(kit::Date date)
{
    // The last second of yesterday lies on yesterday's calendar day whatever month, year or
    // daylight change lies between.
    const kit::Date lastSecondOfYesterday = kit::date::startOfDay(kit::date::now()) - 1;
    return kit::date::isSameDay(date, lastSecondOfYesterday);
}

} // namespace XQDate
