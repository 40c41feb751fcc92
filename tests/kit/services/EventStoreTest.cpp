/*
 * Checks that calendar events survive the trip to iCalendar text and back, both as files in a
 * store's folder and as plain strings. The fixture creates a store on the inherited folder and
 * builds a valid release event; tests save, find, replace and remove such events, or spoil one
 * field to see the save refused. The access answer is static, so it is put back after each test.
 * The last two tests call the static text functions and need no store.
 */
#include "ServicesTest.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/services/EventStore.h"

namespace kit {
namespace {

class EventStoreTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        store = EventStore::create(folder);
    }
    void TearDown() override
    {
        // A denial set by one test would otherwise still hold in the next and make its saves fail;
        // nullopt returns to the unset state, in which a request is granted.
        EventStore::setAccessGranted(std::nullopt);
        ServicesTest::TearDown();
    }

    // A release reminder as the release page makes it: start and end at the release time, two
    // alarms at absolute dates.
    CalendarEvent releaseEvent(const std::string& title, double when)
    {
        CalendarEvent event;
        event.title = title;
        event.startDate = when;
        event.endDate = when;
        event.alarms = {CalendarAlarm::alarmWithAbsoluteDate(when - 86400),
                        CalendarAlarm::alarmWithAbsoluteDate(when - 3600)};
        event.calendarIdentifier = store->defaultCalendarForNewEvents().calendarIdentifier;
        return event;
    }

    std::shared_ptr<EventStore> store;
};

TEST_F(EventStoreTest, SavedEventIsAnIcsFileThatReadsBack)
{
    const double release = 1711782000; // 2024-03-30 07:00 UTC
    auto event = releaseEvent("Air 1 \"Chicago\"; 复刻, 限量--2024-03-30 15", release);
    event.alarms.push_back(CalendarAlarm::alarmWithRelativeOffset(-90 * 60));
    Error error;
    ASSERT_TRUE(store->saveEvent(event, &error)) << error.description;
    // The save fills in the identifier on the caller's event, and the file is named after it. 36
    // characters is the length of a UUID in text: 32 hex digits and 4 hyphens.
    ASSERT_EQ(event.eventIdentifier.size(), 36u);

    const auto text = files::read(files::join(store->folder(), event.eventIdentifier + ".ics"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_NE(text->find("DTSTART:20240330T070000Z\r\n"), std::string::npos);
    EXPECT_NE(text->find("TRIGGER;VALUE=DATE-TIME:20240329T070000Z\r\n"), std::string::npos);
    EXPECT_NE(text->find("TRIGGER:-PT1H30M\r\n"), std::string::npos);
    // Semicolon and comma are separators in iCalendar text, so the title's own ones are written
    // behind a backslash, which reading has to take off again.
    EXPECT_NE(text->find("\\; 复刻\\, 限量"), std::string::npos);

    const auto read = store->eventWithIdentifier(event.eventIdentifier);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, event.title);
    EXPECT_EQ(read->startDate, event.startDate);
    EXPECT_EQ(read->endDate, event.endDate);
    EXPECT_EQ(read->alarms, event.alarms);
    EXPECT_EQ(read->calendarIdentifier, "default");

    // Saving again keeps the identifier and replaces the file.
    event.title = "moved";
    ASSERT_TRUE(store->saveEvent(event));
    EXPECT_EQ(store->eventWithIdentifier(event.eventIdentifier)->title, "moved");
    EXPECT_EQ(files::enumerate(store->folder()).size(), 1u);
}

TEST_F(EventStoreTest, FindAndRemove)
{
    auto early = releaseEvent("early", 1'000'000);
    auto late = releaseEvent("late", 2'000'000);
    ASSERT_TRUE(store->saveEvent(late));
    ASSERT_TRUE(store->saveEvent(early));

    const auto all = store->eventsMatching(0, 3'000'000);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, "early");
    EXPECT_EQ(store->eventsMatching(1'500'000, 2'500'000).size(), 1u);
    // The range opens one second after the late event starts and ends, so nothing overlaps.
    EXPECT_TRUE(store->eventsMatching(2'000'001, 3'000'000).empty());

    Error error;
    ASSERT_TRUE(store->removeEvent(early, &error));
    EXPECT_FALSE(store->eventWithIdentifier(early.eventIdentifier));
    EXPECT_FALSE(store->removeEvent(early, &error));
    EXPECT_EQ(error.code, EventStore::errorNotFound);

    CalendarEvent outside;
    // Joined to the folder as it stands, this identifier would name a file two levels above it.
    // Such identifiers must neither remove nor read anything.
    outside.eventIdentifier = "../../device-identifier";
    EXPECT_FALSE(store->removeEvent(outside, &error));
    EXPECT_FALSE(store->eventWithIdentifier("../calendar/x"));
}

TEST_F(EventStoreTest, RefusedSaves)
{
    struct Case {
        const char* what;
        std::function<void(CalendarEvent&)> change;
        int64_t code;
    };
    const std::vector<Case> cases = {
        {"no start date", [](CalendarEvent& e) { e.startDate.reset(); }, EventStore::errorNoStartDate},
        {"no end date", [](CalendarEvent& e) { e.endDate.reset(); }, EventStore::errorNoEndDate},
        {"ends before it starts", [](CalendarEvent& e) { e.endDate = *e.startDate - 1; },
         EventStore::errorDatesInverted},
        {"no calendar", [](CalendarEvent& e) { e.calendarIdentifier.clear(); }, EventStore::errorNoCalendar},
    };
    for (const auto& item : cases) {
        // Built anew for each case, or fields spoiled by earlier cases would still be wrong and
        // could give another code.
        auto event = releaseEvent("x", 1'000'000);
        item.change(event);
        Error error;
        EXPECT_FALSE(store->saveEvent(event, &error)) << item.what;
        EXPECT_EQ(error.domain, kCalendarErrorDomain) << item.what;
        EXPECT_EQ(error.code, item.code) << item.what;
        // Only a saved event gets an identifier; one set here would name a file that does not
        // exist.
        EXPECT_TRUE(event.eventIdentifier.empty()) << item.what;
    }
    EXPECT_TRUE(files::enumerate(store->folder()).empty()) << "a refused event leaves no trace";
}

TEST_F(EventStoreTest, AccessAnswerArrivesOnTheRunLoop)
{
    std::optional<bool> answer;
    // The callback holds `answer` by reference and does not run inside this call: the value stays
    // unset until runUntilIdle() lets the run loop deliver it.
    store->requestAccessToEvents([&answer](bool granted, std::optional<Error>) { answer = granted; });
    EXPECT_FALSE(answer);
    runUntilIdle();
    EXPECT_EQ(answer, true);

    EventStore::setAccessGranted(false);
    EXPECT_EQ(EventStore::authorizationStatus(), CalendarAuthorizationStatus::denied);
    store->requestAccessToEvents([&answer](bool granted, std::optional<Error>) { answer = granted; });
    runUntilIdle();
    EXPECT_EQ(answer, false);
    auto event = releaseEvent("x", 1'000'000);
    Error error;
    // The event itself is valid, so the refusal comes from the denied access alone.
    EXPECT_FALSE(store->saveEvent(event, &error));
    EXPECT_EQ(error.code, EventStore::errorAccessDenied);
}

TEST(EventStoreIcs, LongLinesFoldWithoutSplittingCharacters)
{
    CalendarEvent event;
    event.eventIdentifier = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // 30 + 28 * 3 + 40 = 154 bytes, so the title folds more than once. After "SUMMARY:" and the
    // a's, 38 bytes are used and 37 remain: twelve three-byte characters and one byte of the
    // thirteenth. The first fold therefore has to come by byte 74, not at 75.
    event.title = std::string(30, 'a') + "限量发售的球鞋限量发售的球鞋限量发售的球鞋限量发售的球鞋" +
                  std::string(40, 'b');
    event.startDate = 0;
    event.endDate = 60;
    event.alarms = {CalendarAlarm::alarmWithRelativeOffset(-2 * 86400 - 5)};
    const std::string text = EventStore::icsText(event, 0);
    for (const auto& line : split(text, "\r\n")) {
        EXPECT_LE(line.size(), 75u) << line;
        // Unescaping gives nullopt for bytes that are not valid UTF-8, which is what a character
        // cut in two by a fold would leave.
        EXPECT_NE(percentUnescape(percentEscape(line)), std::nullopt) << "valid UTF-8: " << line;
    }
    const auto read = EventStore::eventFromIcs(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, event.title);
    EXPECT_EQ(read->alarms, event.alarms);
    EXPECT_FALSE(EventStore::eventFromIcs("not a calendar"));
}

TEST(EventStoreIcs, FilesOfOtherProgramsReadAsWhatIsWrittenBack)
{
    // Each line passed in must bring its own line break. No VCALENDAR surrounds the event, so
    // reading must not depend on one.
    auto eventOf = [](const std::string& lines) {
        return EventStore::eventFromIcs("BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n");
    };
    // A title that is not UTF-8 (no character starts within a line's limit) is folded at the limit.
    auto bytes = eventOf("SUMMARY:" + std::string(200, '\x80') + "\r\n");
    ASSERT_TRUE(bytes);
    const auto written = EventStore::icsText(*bytes, 0);
    ASSERT_TRUE(EventStore::eventFromIcs(written));
    EXPECT_EQ(EventStore::eventFromIcs(written)->title, std::string(200, '\x80'));

    struct Case {
        const char* line;
        // With nullopt the event is still read, only without a start date.
        std::optional<double> start;
    };
    const Case dates[] = {
        {"DTSTART:20240330T070000Z", 1711782000},
        {"DTSTART:20241301T000000Z", std::nullopt}, // month 13
        {"DTSTART:99999931T000000Z", std::nullopt}, // month 99 would be past year 9999
        {"DTSTART:-0010101T000000Z", std::nullopt}, // a sign is not a digit
        {"DTSTART:2024 101T000000Z", std::nullopt},
        {"DTSTART:20240101T250000Z", std::nullopt},
        {"DTSTART:99991231T235959Z", 253402300799},
        {"DTSTART:99991231T235960Z", std::nullopt}, // the leap second would roll into year 10000
        {"DTSTART:20240101T000000", std::nullopt},
    };
    for (const auto& c : dates) {
        auto event = eventOf(std::string(c.line) + "\r\n");
        ASSERT_TRUE(event) << c.line;
        EXPECT_EQ(event->startDate, c.start) << c.line;
    }
    // Alarm offsets are read as far as they are written back (nine digits of days).
    auto alarms = eventOf("BEGIN:VALARM\r\nTRIGGER:-P999999999D\r\nEND:VALARM\r\n"
                          "BEGIN:VALARM\r\nTRIGGER:-P" + std::string("999999999W") + "\r\nEND:VALARM\r\n");
    ASSERT_TRUE(alarms);
    ASSERT_EQ(alarms->alarms.size(), 2u);
    EXPECT_EQ(alarms->alarms[0].relativeOffset, -999999999.0 * 86400);
    // 999999999 weeks are 6999999993 days, ten digits, so the offset is dropped. The alarm itself
    // stays in the list.
    EXPECT_EQ(alarms->alarms[1].relativeOffset, 0); // past it: no offset
    EXPECT_EQ(EventStore::eventFromIcs(EventStore::icsText(*alarms, 0))->alarms, alarms->alarms);

    // Two triggers in one alarm: the last that reads is the alarm, date or offset, never both.
    auto twice = eventOf("BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nTRIGGER;VALUE=DATE-TIME:20240330T060000Z\r\n"
                         "TRIGGER;VALUE=DATE-TIME:not a date\r\nEND:VALARM\r\n"
                         "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20240330T060000Z\r\nTRIGGER:PT5M\r\nEND:VALARM\r\n");
    ASSERT_TRUE(twice);
    // In the first alarm the date replaces -PT15M, and the unreadable third trigger leaves that
    // date in place: 06:00 UTC is 1711778400. In the second, PT5M replaces the date and gives 300
    // seconds.
    const std::vector<CalendarAlarm> last = {CalendarAlarm::alarmWithAbsoluteDate(1711778400),
                                             CalendarAlarm::alarmWithRelativeOffset(300)};
    EXPECT_EQ(twice->alarms, last);
    EXPECT_EQ(EventStore::eventFromIcs(EventStore::icsText(*twice, 0))->alarms, last);
}

} // namespace
} // namespace kit
