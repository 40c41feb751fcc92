// An iCalendar file in the calendar store's folder, as the store reads it back (any calendar
// program may have written it): whatever it holds, it reads as one event or none, and the event the
// store writes of it reads back the same.
#include <algorithm>
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "kit/base/Files.h"
#include "kit/services/EventStore.h"

namespace {

constexpr const char* kIdentifier = "0123ABCD-0000-1111-2222-0123456789AB";

std::string withoutReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

bool sameEvent(const kit::CalendarEvent& a, const kit::CalendarEvent& b)
{
    return a.eventIdentifier == b.eventIdentifier && a.calendarIdentifier == b.calendarIdentifier &&
           a.title == b.title && a.startDate == b.startDate && a.endDate == b.endDate && a.alarms == b.alarms;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0; // an event's file is a few kilobytes
    static auto* store = [] {
        kit::EventStore::setAccessGranted(true);
        auto made = kit::EventStore::create(fuzz::scratchFolder());
        kit::files::makeFolders(made->folder());
        return new std::shared_ptr<kit::EventStore>(std::move(made));
    }();
    const std::string text(fuzz::textOf(data, size));
    fuzz::writeFile(kit::files::join((*store)->folder(), std::string(kIdentifier) + ".ics"), text);
    auto read = (*store)->eventWithIdentifier(kIdentifier);
    auto parsed = kit::EventStore::eventFromIcs(text);
    fuzz::require(read.has_value() == parsed.has_value(), "the store reads its file as the reader does");
    if (!read)
        return 0;
    fuzz::require(read->eventIdentifier == kIdentifier, "a stored event is named by its file");
    const bool listed = std::ranges::any_of((*store)->eventsMatching(-1e12, 1e12),
                                            [&](const kit::CalendarEvent& event) { return sameEvent(event, *read); });
    fuzz::require(listed == (read->startDate && read->endDate && *read->startDate <= 1e12 && *read->endDate >= -1e12),
                  "an event with both dates is listed over its dates");

    // What the store writes of it reads back the same (returns are not kept in texts).
    const std::string written = kit::EventStore::icsText(*read, 0);
    auto back = kit::EventStore::eventFromIcs(written);
    fuzz::require(back.has_value(), "a written event reads");
    back->eventIdentifier = kIdentifier;
    kit::CalendarEvent expected = *read;
    expected.title = withoutReturns(expected.title);
    expected.calendarIdentifier = withoutReturns(expected.calendarIdentifier);
    for (auto& alarm : expected.alarms) {
        if (!alarm.absoluteDate)
            alarm.relativeOffset = static_cast<double>(std::llround(alarm.relativeOffset));
    }
    fuzz::require(sameEvent(*back, expected), "a written event reads back the same");
    fuzz::require(kit::EventStore::icsText(*back, 0) == written, "writing it again gives the same file");
    return 0;
}
