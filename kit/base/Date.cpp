/*
 * Turns moments into text and calendar fields and back, through ICU. Formatting and parsing share
 * a per-thread cache of formatters, while the calendar functions build a fresh calendar for each
 * call. ICU counts in milliseconds, so times are scaled on the way in and out. When ICU reports an
 * error, callers get an empty string, nullopt, zeroed fields, 0 or the date they passed in.
 */
#include "kit/base/Date.h"

#include <cmath>
#include <map>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "kit/base/Clock.h"

namespace kit::date {

namespace {

icu::UnicodeString toIcu(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

const icu::Locale& appLocale()
{
    static const icu::Locale locale("zh_CN");
    return locale;
}

// ICU answers an id it does not know with a zone that behaves like GMT, so an unknown id is not
// reported as an error.
std::unique_ptr<icu::TimeZone> makeZone(std::string_view id)
{
    if (id.empty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toIcu(id)));
}

// Formatters are costly to build and not thread-safe; keep a few per thread.
icu::SimpleDateFormat* formatter(std::string_view pattern, std::string_view zone)
{
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
    // The separator keeps pairs apart that would otherwise join to the same key.
    std::string key = std::string(pattern) + '\x1f' + std::string(zone);
    if (auto it = cache.find(key); it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), appLocale(), status);
    if (U_FAILURE(status))
        return nullptr;
    made->adoptTimeZone(makeZone(zone).release());
    // Makes parsing refuse impossible dates such as 30 February instead of rolling them into
    // March.
    made->setLenient(false);
    // Clearing destroys every formatter this thread was handed before, so a returned pointer must
    // be used before the next call and not kept.
    if (cache.size() >= 32)
        cache.clear();
    return cache.emplace(key, std::move(made)).first->second.get();
}

std::unique_ptr<icu::Calendar> calendar(std::string_view zone)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, hence the release().
    auto cal = std::make_unique<icu::GregorianCalendar>(makeZone(zone).release(), appLocale(), status);
    if (U_FAILURE(status))
        return nullptr;
    return cal;
}

UDate toUDate(Date date)
{
    return date * 1000.0;
}
Date fromUDate(UDate udate)
{
    return udate / 1000.0;
}

} // namespace

Date now()
{
    return Clock::now();
}

int64_t millisecondsSince1970(Date date)
{
    double ms = date * 1000.0;
    // Converting a double outside the int64 range is undefined. The test is written as a negation
    // so that NaN, which fails every comparison, gives 0 too.
    if (!(ms > -9.2233720368547758e18 && ms < 9.2233720368547758e18))
        return 0;
    return static_cast<int64_t>(ms);
}

double secondsSinceReferenceDate(Date date)
{
    return date - kReferenceDateOffset;
}

Date fromReferenceDate(double secondsSince2001)
{
    return secondsSince2001 + kReferenceDateOffset;
}

std::string format(Date date, std::string_view pattern, std::string_view timeZoneId)
{
    icu::SimpleDateFormat* f = formatter(pattern, timeZoneId);
    if (!f)
        return {};
    icu::UnicodeString out;
    f->format(toUDate(date), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> parse(std::string_view text, std::string_view pattern, std::string_view timeZoneId)
{
    icu::SimpleDateFormat* f = formatter(pattern, timeZoneId);
    if (!f)
        return std::nullopt;
    icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    UDate result = f->parse(input, position);
    // The error index stays -1 on success. Parsing may stop early, so the position must also have
    // reached the end: "2024-01-01x" fails for "yyyy-MM-dd".
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return fromUDate(result);
}

Components components(Date date, std::string_view timeZoneId)
{
    Components c;
    auto cal = calendar(timeZoneId);
    if (!cal)
        return c;
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once `status` holds an error, so one check at the end covers them all.
    cal->setTime(toUDate(date), status);
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January is 0 there and 1 here.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.millisecond = cal->get(UCAL_MILLISECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? c : Components{};
}

std::optional<Date> fromComponents(const Components& fields, std::string_view timeZoneId)
{
    auto cal = calendar(timeZoneId);
    if (!cal)
        return std::nullopt;
    // A new calendar stands at the current time; clearing it keeps that from mixing with the given
    // fields.
    cal->clear();
    cal->setLenient(false);
    cal->set(UCAL_EXTENDED_YEAR, fields.year);
    cal->set(UCAL_MONTH, fields.month - 1);
    cal->set(UCAL_DATE, fields.day);
    cal->set(UCAL_HOUR_OF_DAY, fields.hour);
    cal->set(UCAL_MINUTE, fields.minute);
    cal->set(UCAL_SECOND, fields.second);
    cal->set(UCAL_MILLISECOND, fields.millisecond);
    UErrorCode status = U_ZERO_ERROR;
    // The fields are only validated here, when the strict calendar computes the time.
    UDate result = cal->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(result);
}

Date startOfDay(Date date, std::string_view timeZoneId)
{
    auto cal = calendar(timeZoneId);
    if (!cal)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    UDate result = cal->getTime(status);
    return U_SUCCESS(status) ? fromUDate(result) : date;
}

int64_t daysBetween(Date from, Date to, std::string_view timeZoneId)
{
    auto cal = calendar(timeZoneId);
    if (!cal)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(from), status);
    // Counts full day steps, not midnights passed: Monday 23:00 to Tuesday 01:00 is 0 days, though
    // isSameDay is false for them.
    int32_t days = cal->fieldDifference(toUDate(to), UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

bool isSameDay(Date a, Date b, std::string_view timeZoneId)
{
    // Both sides are computed as the same midnight in whole milliseconds, so comparing the doubles
    // exactly works.
    return startOfDay(a, timeZoneId) == startOfDay(b, timeZoneId);
}

} // namespace kit::date
