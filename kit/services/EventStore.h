#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/Error.h"

namespace kit {

// An alarm of a calendar event: at an absolute date, or at an offset (seconds, negative before) from
// the event's start.
struct CalendarAlarm {
    std::optional<double> absoluteDate;
    double relativeOffset = 0;

    static CalendarAlarm alarmWithAbsoluteDate(double date) { return {date, 0}; }
    static CalendarAlarm alarmWithRelativeOffset(double offset) { return {std::nullopt, offset}; }
    bool operator==(const CalendarAlarm&) const = default;
};

struct Calendar {
    std::string calendarIdentifier;
    std::string title;
};

// One event. Dates are seconds since 1970 and are kept to the second.
struct CalendarEvent {
    std::string eventIdentifier; // given when the event is first saved
    std::string calendarIdentifier;
    std::string title;
    std::optional<double> startDate;
    std::optional<double> endDate;
    std::vector<CalendarAlarm> alarms;
};

enum class CalendarAuthorizationStatus {
    notDetermined,
    denied,
    authorized,
};

inline constexpr const char* kCalendarErrorDomain = "EKErrorDomain";

// The platform's calendar store: one default calendar whose events are iCalendar files (one
// "<identifier>.ics" per event) in "calendar/" of the services folder, readable by any calendar
// program. Access is granted unless the store is told otherwise (setAccessGranted, or
// KIV_CALENDAR_DENIED=1 in the environment). Main thread only.
class EventStore final : public std::enable_shared_from_this<EventStore> {
public:
    using AccessCompletion = std::function<void(bool granted, std::optional<Error> error)>;

    // A store of the app's home.
    static std::shared_ptr<EventStore> create();
    static std::shared_ptr<EventStore> create(std::string folder);
    explicit EventStore(std::string folder);

    // Tests and the shell: the member's answer to the access question (nullopt: the default).
    static void setAccessGranted(std::optional<bool> granted);
    static CalendarAuthorizationStatus authorizationStatus();

    // Asks for access to events; the answer arrives on the main run loop.
    void requestAccessToEvents(AccessCompletion completion);

    Calendar defaultCalendarForNewEvents() const;

    // Saves the event (this occurrence only), giving it an identifier when it has none. Fails
    // without access, without a start or end date, or with an end before the start.
    bool saveEvent(CalendarEvent& event, Error* error = nullptr);
    bool removeEvent(const CalendarEvent& event, Error* error = nullptr);

    std::optional<CalendarEvent> eventWithIdentifier(const std::string& identifier) const;
    // The events that overlap [start, end], by start date.
    std::vector<CalendarEvent> eventsMatching(double start, double end) const;

    const std::string& folder() const { return folder_; }

    // Error codes of kCalendarErrorDomain.
    static constexpr int64_t errorNoCalendar = 1;
    static constexpr int64_t errorNoStartDate = 2;
    static constexpr int64_t errorNoEndDate = 3;
    static constexpr int64_t errorDatesInverted = 4;
    static constexpr int64_t errorNotFound = 11;
    static constexpr int64_t errorAccessDenied = 29;
    static constexpr int64_t errorWriteFailed = 30;

    // The iCalendar text of an event, and the event read back from such a text.
    static std::string icsText(const CalendarEvent& event, double stamp);
    static std::optional<CalendarEvent> eventFromIcs(const std::string& text);

private:
    std::string pathFor(const std::string& identifier) const;

    std::string folder_;
};

} // namespace kit
