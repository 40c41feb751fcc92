/*
 * Keeps calendar events as iCalendar files, one event per file, named after the event's
 * identifier. Saving checks the event, turns it into text with icsText and writes the file;
 * reading goes back through eventFromIcs, and a range query loads the files one by one, with
 * nothing cached between calls. Dates, durations, escaped text and folded lines each have a
 * writing and a reading helper, and a change to one side needs the matching change in its partner.
 * The access answer is shared by all stores.
 */
#include "kit/services/EventStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

constexpr const char* kDefaultCalendarId = "default";
constexpr size_t kMaxLineOctets = 75;
// The longest alarm offset read: 999,999,999 days, what a duration's nine digits write.
constexpr double kMaxDurationSeconds = 999999999.0 * 86400;

std::optional<bool> gAccessGranted;

bool accessGranted()
{
    // An override set in code wins over the environment; there only the exact text "1" denies, so
    // "0", "true" or no variable grant access.
    if (gAccessGranted)
        return *gAccessGranted;
    const char* denied = std::getenv("KIV_CALENDAR_DENIED");
    return !(denied && std::string(denied) == "1");
}

Error calendarError(int64_t code, std::string description)
{
    return Error{kCalendarErrorDomain, code, std::move(description)};
}

bool fail(Error* error, int64_t code, std::string description)
{
    if (error)
        *error = calendarError(code, std::move(description));
    return false;
}

bool isIdentifier(const std::string& text)
{
    // Compiled once, on first use. Only upper-case hexadecimal digits and hyphens pass, which
    // matters because pathFor turns the identifier into a file name.
    static const auto pattern = Regex::compile("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}");
    return pattern && pattern->fullMatch(text);
}

// "20240330T070000Z"
std::string utcText(double date)
{
    // floor, not a plain cast, which would round towards zero: -0.5 must become -1, the last
    // second of 1969.
    const auto seconds = static_cast<time_t>(std::floor(date));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[20];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::optional<double> parseUtc(const std::string& text)
{
    std::tm utc{};
    char zone = 0;
    // Digits only, each field within its range: what reads is written back the same.
    for (size_t i = 0; i < text.size() && i < 15; ++i) {
        // Checked before sscanf, whose %d would also take blanks and signs, as in "2024
        // 330T070000Z".
        if (i == 8 ? text[i] != 'T' : !std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    }
    if (text.size() != 16 ||
        std::sscanf(text.c_str(), "%4d%2d%2dT%2d%2d%2d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nullopt;
    if (utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 60)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2; timegm
    // then reads the fields as UTC, whatever the local zone.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const time_t moment = ::timegm(&utc);
    constexpr time_t kYear10000 = 253402300800; // a second past 9999-12-31T23:59:59Z rolls over
    // A seconds field of 60 passes the range check, so 99991231T235960Z lands exactly on this
    // value; utcText would write it with a five-digit year, which parseUtc cannot read back.
    if (moment >= kYear10000)
        return std::nullopt;
    return static_cast<double>(moment);
}

// "-PT1H30M", "PT15M", "-P1DT2H", "PT0S"
std::string durationText(double offset)
{
    // Rounded to whole seconds. -5400 gives "-P", no days, then 5400 / 3600 = 1 hour and 1800 / 60
    // = 30 minutes: "-PT1H30M".
    auto seconds = static_cast<long long>(std::llround(offset));
    std::string text = seconds < 0 ? "-P" : "P";
    seconds = std::llabs(seconds);
    const long long days = seconds / 86400;
    seconds %= 86400;
    if (days)
        text += std::to_string(days) + "D";
    // Whole days need no time part, so 86400 is "P1D"; zero must still name a unit and becomes
    // "PT0S".
    if (seconds || !days) {
        text += "T";
        if (seconds / 3600)
            text += std::to_string(seconds / 3600) + "H";
        if (seconds % 3600 / 60)
            text += std::to_string(seconds % 3600 / 60) + "M";
        if (seconds % 60 || seconds == 0)
            text += std::to_string(seconds % 60) + "S";
    }
    return text;
}

std::optional<double> parseDuration(const std::string& text)
{
    size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        sign = text[i++] == '-' ? -1 : 1;
    if (i >= text.size() || text[i++] != 'P')
        return std::nullopt;
    // "-P1DT2H" adds 86400 and 7200 to 93600 and returns -93600.
    double total = 0;
    bool inTime = false;
    bool any = false;
    while (i < text.size()) {
        // Units are bound to their side of the T: M counts as minutes after it and is refused
        // before it, so "P1M" does not read.
        if (text[i] == 'T') {
            inTime = true;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == i || end >= text.size() || end - i > 9)
            return std::nullopt;
        const double value = std::stod(text.substr(i, end - i));
        const char unit = text[end];
        if (unit == 'W' && !inTime)
            total += value * 7 * 86400;
        else if (unit == 'D' && !inTime)
            total += value * 86400;
        else if (unit == 'H' && inTime)
            total += value * 3600;
        else if (unit == 'M' && inTime)
            total += value * 60;
        else if (unit == 'S' && inTime)
            total += value;
        else
            return std::nullopt;
        any = true;
        i = end + 1;
    }
    // "P" and "PT" name no amount and are refused. Nine digits of weeks can pass the digit check
    // and still exceed the limit; durationText would then write a ten-digit day count that does
    // not read back.
    if (!any || total > kMaxDurationSeconds)
        return std::nullopt; // beyond what is written back
    return sign * total;
}

std::string escapeText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // A line break becomes a backslash and an n, so a value stays on one logical line; the
        // carriage return is dropped, so a CR LF pair comes back as a single line feed.
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeText(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

// Lines longer than 75 octets are folded, never inside a UTF-8 sequence.
void appendLine(std::string& out, const std::string& line)
{
    // 200 ASCII characters leave as pieces of 75, 74 and 51; with the leading space no line passes
    // 75 octets.
    size_t start = 0;
    size_t limit = kMaxLineOctets;
    while (line.size() - start > limit) {
        size_t cut = start + limit;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
        // starts one.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == start)
            cut = start + limit; // no character starts within the limit (not UTF-8): cut at the limit
        out += line.substr(start, cut - start) + "\r\n ";
        start = cut;
        limit = kMaxLineOctets - 1; // the leading space counts
    }
    out += line.substr(start) + "\r\n";
}

std::vector<std::string> unfoldedLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (auto line : split(replaceOccurrences(text, "\r\n", "\n"), "\n")) {
        // One leading blank marks a continuation and is removed, the rest is joined on; this must
        // happen before names and values are split.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

std::shared_ptr<EventStore> EventStore::create()
{
    return create(services::defaultFolder());
}

std::shared_ptr<EventStore> EventStore::create(std::string folder)
{
    return std::make_shared<EventStore>(std::move(folder));
}

EventStore::EventStore(std::string folder) : folder_(files::join(folder, "calendar")) {}

void EventStore::setAccessGranted(std::optional<bool> granted)
{
    gAccessGranted = granted;
}

CalendarAuthorizationStatus EventStore::authorizationStatus()
{
    return accessGranted() ? CalendarAuthorizationStatus::authorized : CalendarAuthorizationStatus::denied;
}

void EventStore::requestAccessToEvents(AccessCompletion completion)
{
    // Decided at the call, delivered later on the main loop: a change of access in between does
    // not alter the answer.
    const bool granted = accessGranted();
    RunLoop::main().post([granted, completion = std::move(completion)] {
        if (completion)
            completion(granted, std::nullopt);
    });
}

Calendar EventStore::defaultCalendarForNewEvents() const
{
    return {kDefaultCalendarId, "Calendar"};
}

std::string EventStore::pathFor(const std::string& identifier) const
{
    return files::join(folder_, identifier + ".ics");
}

bool EventStore::saveEvent(CalendarEvent& event, Error* error)
{
    // The first failed check decides the error code, and nothing is written until all have passed.
    if (!accessGranted())
        return fail(error, errorAccessDenied, "no access to the calendar");
    if (event.calendarIdentifier.empty())
        return fail(error, errorNoCalendar, "the event has no calendar");
    if (!event.startDate)
        return fail(error, errorNoStartDate, "the event has no start date");
    if (!event.endDate)
        return fail(error, errorNoEndDate, "the event has no end date");
    if (*event.endDate < *event.startDate)
        return fail(error, errorDatesInverted, "the event ends before it starts");
    // A well-formed identifier is enough; if its file is gone, saving writes it anew.
    if (!event.eventIdentifier.empty() && !isIdentifier(event.eventIdentifier))
        return fail(error, errorNotFound, "no such event");
    // A copy gets the new identifier, so a failed write leaves the caller's event as it was.
    CalendarEvent saved = event;
    if (saved.eventIdentifier.empty())
        saved.eventIdentifier = uuidString();
    if (!files::writeAtomically(pathFor(saved.eventIdentifier), icsText(saved, Clock::now())))
        return fail(error, errorWriteFailed, "the calendar could not be written");
    event.eventIdentifier = saved.eventIdentifier;
    return true;
}

bool EventStore::removeEvent(const CalendarEvent& event, Error* error)
{
    if (!accessGranted())
        return fail(error, errorAccessDenied, "no access to the calendar");
    if (!isIdentifier(event.eventIdentifier) || !files::exists(pathFor(event.eventIdentifier)))
        return fail(error, errorNotFound, "no such event");
    if (!files::remove(pathFor(event.eventIdentifier)))
        return fail(error, errorWriteFailed, "the calendar could not be written");
    return true;
}

std::optional<CalendarEvent> EventStore::eventWithIdentifier(const std::string& identifier) const
{
    if (!accessGranted() || !isIdentifier(identifier))
        return std::nullopt;
    const auto text = files::read(pathFor(identifier));
    if (!text)
        return std::nullopt;
    auto event = eventFromIcs(*text);
    // The file name wins over the UID in the text, so a later save or removal acts on the file
    // that was read.
    if (event)
        event->eventIdentifier = identifier;
    return event;
}

std::vector<CalendarEvent> EventStore::eventsMatching(double start, double end) const
{
    std::vector<CalendarEvent> events;
    if (!accessGranted())
        return events;
    for (const auto& name : files::enumerate(folder_)) {
        if (!name.ends_with(".ics"))
            continue;
        auto event = eventWithIdentifier(name.substr(0, name.size() - 4));
        // Any overlap counts, edges included: for 100 to 200, events 50 to 100 and 200 to 300
        // match, 201 to 300 does not.
        if (event && event->startDate && event->endDate && *event->startDate <= end && *event->endDate >= start)
            events.push_back(std::move(*event));
    }
    // Events with the same start keep the order of enumeration; the dereferences rely on the
    // filter above, which lets through only events with dates.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return *a.startDate < *b.startDate; });
    return events;
}

std::string EventStore::icsText(const CalendarEvent& event, double stamp)
{
    std::string out;
    appendLine(out, "BEGIN:VCALENDAR");
    appendLine(out, "VERSION:2.0");
    appendLine(out, "PRODID:-//kiv//kit calendar//EN");
    appendLine(out, "BEGIN:VEVENT");
    appendLine(out, "UID:" + event.eventIdentifier);
    appendLine(out, "DTSTAMP:" + utcText(stamp));
    if (event.startDate)
        appendLine(out, "DTSTART:" + utcText(*event.startDate));
    if (event.endDate)
        appendLine(out, "DTEND:" + utcText(*event.endDate));
    appendLine(out, "SUMMARY:" + escapeText(event.title));
    appendLine(out, "X-KIT-CALENDAR:" + escapeText(event.calendarIdentifier));
    for (const auto& alarm : event.alarms) {
        appendLine(out, "BEGIN:VALARM");
        appendLine(out, "ACTION:DISPLAY");
        appendLine(out, "DESCRIPTION:" + escapeText(event.title));
        // An absolute date takes precedence over the offset. Its VALUE=DATE-TIME mark is what
        // eventFromIcs looks for; without it the value would be read as a duration.
        if (alarm.absoluteDate)
            appendLine(out, "TRIGGER;VALUE=DATE-TIME:" + utcText(*alarm.absoluteDate));
        else
            appendLine(out, "TRIGGER:" + durationText(alarm.relativeOffset));
        appendLine(out, "END:VALARM");
    }
    appendLine(out, "END:VEVENT");
    appendLine(out, "END:VCALENDAR");
    return out;
}

std::optional<CalendarEvent> EventStore::eventFromIcs(const std::string& text)
{
    CalendarEvent event;
    bool inEvent = false;
    bool sawEvent = false;
    std::optional<CalendarAlarm> alarm;
    for (const auto& line : unfoldedLines(text)) {
        // Split at the first colon, so later ones stay in the value, as in "SUMMARY:Lunch: soup";
        // escapeText can therefore leave colons alone.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string head = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        const std::string name = uppercased(head.substr(0, head.find(';')));
        if (name == "BEGIN" && value == "VEVENT") {
            inEvent = sawEvent = true;
        } else if (name == "END" && value == "VEVENT") {
            break; // one event per file
        } else if (!inEvent) {
            continue;
        } else if (name == "BEGIN" && value == "VALARM") {
            alarm = CalendarAlarm{};
        } else if (name == "END" && value == "VALARM") {
            // An END without its BEGIN adds nothing; an alarm without a readable trigger is added
            // with its default values.
            if (alarm)
                event.alarms.push_back(*alarm);
            alarm.reset();
        } else if (alarm && name == "TRIGGER") {
            // The last trigger that reads is the alarm's, whole: a date or an offset, never both.
            if (head.find("VALUE=DATE-TIME") != std::string::npos) {
                if (auto date = parseUtc(value))
                    *alarm = CalendarAlarm::alarmWithAbsoluteDate(*date);
            } else if (auto offset = parseDuration(value)) {
                *alarm = CalendarAlarm::alarmWithRelativeOffset(*offset);
            }
        } else if (alarm) {
            // Other alarm lines are skipped, so a SUMMARY or UID inside an alarm cannot overwrite
            // the event's.
            continue;
        } else if (name == "UID") {
            event.eventIdentifier = value;
        } else if (name == "SUMMARY") {
            event.title = unescapeText(value);
        } else if (name == "DTSTART") {
            event.startDate = parseUtc(value);
        } else if (name == "DTEND") {
            event.endDate = parseUtc(value);
        } else if (name == "X-KIT-CALENDAR") {
            event.calendarIdentifier = unescapeText(value);
        }
    }
    // Without a BEGIN:VEVENT there is no event; a text that breaks off after it still gives what
    // was read.
    if (!sawEvent)
        return std::nullopt;
    return event;
}

} // namespace kit
