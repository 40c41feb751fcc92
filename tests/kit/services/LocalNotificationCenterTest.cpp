/*
 * Schedules reminders on a clock the tests move by hand and checks when they reach the delegate.
 * The schedule lives in a file in the test's folder, so making another center on that folder plays
 * the part of a restarted app. Daily reminders stay scheduled and move on by one local day after
 * each firing, while one-shot ones leave the schedule once fired. Because days are counted in
 * local time, the fixture fixes the time zone before it makes a center.
 */
#include <limits>

#include "ServicesTest.h"
#include "kit/base/Date.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/LocalNotificationCenter.h"

namespace kit {
namespace {

constexpr double kDay = 86400;

// Keeps a copy of each notification and the clock's time of its arrival; the same index in both
// lists belongs to one firing.
class RecordingLocalDelegate : public LocalNotificationDelegate {
public:
    void didReceiveLocalNotification(const LocalNotification& notification) override
    {
        received.push_back(notification);
        times.push_back(Clock::now());
    }
    std::vector<LocalNotification> received;
    std::vector<double> times;
};

// A clock-in reminder as the app builds one.
LocalNotification reminder(double fireDate, const std::string& clockInId, CalendarUnit repeat = CalendarUnit::day)
{
    // No identifier is set here. Scheduling returns one, which a test has to keep if it wants to
    // cancel or look up the reminder.
    LocalNotification item;
    item.fireDate = fireDate;
    item.timeZone = LocalNotification::defaultTimeZoneName();
    item.repeatInterval = repeat;
    item.alertBody = "[早起] 时间到了";
    item.soundName = kLocalNotificationDefaultSoundName;
    item.applicationIconBadgeNumber = 1;
    item.userInfo = Json{{"XQLocalNotiName", "XQClockInLocalNoti"}, {"XQLocalNotiId", clockInId}, {"pt", 9}};
    return item;
}

class LocalNotificationCenterTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        setenv("TZ", "UTC", 1); // a day is 86400 s here
        // Makes the C library take up the changed TZ before any date is computed.
        tzset();
        delegate = std::make_shared<RecordingLocalDelegate>();
        center = makeCenter();
    }

    // Reads whatever schedule the folder already holds, so a second call shows what would survive
    // a restart. The delegate is shared, so its lists run on across such restarts.
    std::shared_ptr<LocalNotificationCenter> makeCenter()
    {
        auto made = LocalNotificationCenter::create(folder);
        made->setDelegate(delegate);
        return made;
    }

    std::shared_ptr<RecordingLocalDelegate> delegate;
    std::shared_ptr<LocalNotificationCenter> center;
};

TEST_F(LocalNotificationCenterTest, DailyReminderFiresWithItsKeysEveryDay)
{
    const double start = Clock::now();
    const std::string id = center->scheduleLocalNotification(reminder(start + 100, "12"));
    // One second short of the fire date nothing may come; the next second lands exactly on it.
    advance(99);
    EXPECT_TRUE(delegate->received.empty());
    advance(1);
    ASSERT_EQ(delegate->received.size(), 1u);
    const Json& info = delegate->received[0].userInfo;
    EXPECT_EQ(info["XQLocalNotiName"], "XQClockInLocalNoti");
    EXPECT_EQ(info["XQLocalNotiId"], "12");
    EXPECT_EQ(info["pt"], 9);
    EXPECT_EQ(delegate->received[0].alertBody, "[早起] 时间到了");

    advance(kDay);
    ASSERT_EQ(delegate->received.size(), 2u);
    EXPECT_DOUBLE_EQ(delegate->times[1] - delegate->times[0], kDay);
    // Two days passed in a single step still give two firings, not one combined firing.
    advance(2 * kDay);
    EXPECT_EQ(delegate->received.size(), 4u) << "each day at its own time";

    const auto scheduled = center->scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].identifier, id);
    EXPECT_DOUBLE_EQ(scheduled[0].fireDate, start + 100) << "the fire date the app chose stays";
    // The firings so far were at 100 seconds and one, two and three days after that, so the fifth
    // is due after four.
    EXPECT_DOUBLE_EQ(*center->nextFireDate(id), start + 100 + 4 * kDay);
}

TEST_F(LocalNotificationCenterTest, ScheduleSurvivesARestart)
{
    const double start = Clock::now();
    const std::string daily = center->scheduleLocalNotification(reminder(start + 60, "5"));
    center->scheduleLocalNotification(reminder(start + 2 * kDay, "6", CalendarUnit::none));
    advance(60);
    ASSERT_EQ(delegate->received.size(), 1u);

    // The center is gone before time moves on, so nothing can fire during the half day that
    // follows.
    center.reset(); // the process ends
    advance(kDay / 2);
    center = makeCenter();
    ASSERT_EQ(center->scheduledLocalNotifications().size(), 2u);
    EXPECT_EQ(center->scheduledLocalNotifications()[0].userInfo["XQLocalNotiId"], "5");

    advance(kDay / 2);
    ASSERT_EQ(delegate->received.size(), 2u) << "the daily one a day after its first firing";
    EXPECT_EQ(delegate->received[1].identifier, daily);
    // The clock now stands 60 seconds past the second day. The one-shot was due exactly at two
    // days and the daily one 60 seconds later, hence the order checked below.
    advance(kDay);
    ASSERT_EQ(delegate->received.size(), 4u) << "the daily one and the one-shot";
    EXPECT_EQ(delegate->received[2].userInfo["XQLocalNotiId"], "6");

    // Firing also removed the one-shot from the file, so a new center does not bring it back.
    center = makeCenter();
    ASSERT_EQ(center->scheduledLocalNotifications().size(), 1u) << "the one-shot is gone for good";
}

TEST_F(LocalNotificationCenterTest, CancelAndReplace)
{
    const double start = Clock::now();
    auto first = reminder(start + 10, "1");
    // The identifier goes into the copy, so the cancel below names the scheduled reminder.
    first.identifier = center->scheduleLocalNotification(first);
    center->scheduleLocalNotification(reminder(start + 20, "2"));

    center->cancelLocalNotification(first);
    center->cancelLocalNotification(first); // no longer there: nothing
    advance(30);
    ASSERT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(delegate->received[0].userInfo["XQLocalNotiId"], "2");

    // Scheduling under an identifier already there replaces that notification.
    auto moved = center->scheduledLocalNotifications()[0];
    // The copy comes from the list and so carries the identifier of reminder 2, which is still
    // scheduled after firing because it is daily.
    moved.fireDate = Clock::now() + 5;
    moved.alertBody = "later";
    center->scheduleLocalNotification(moved);
    ASSERT_EQ(center->scheduledLocalNotifications().size(), 1u);
    advance(5);
    ASSERT_EQ(delegate->received.size(), 2u);
    EXPECT_EQ(delegate->received[1].alertBody, "later");

    // A date that is not a number can never come due. It is refused with an empty identifier and
    // the schedule stays as it was.
    auto never = reminder(std::numeric_limits<double>::quiet_NaN(), "4");
    EXPECT_EQ(center->scheduleLocalNotification(never), "");
    EXPECT_EQ(center->scheduledLocalNotifications().size(), 1u);

    center->cancelAllLocalNotifications();
    advance(3 * kDay);
    EXPECT_EQ(delegate->received.size(), 2u);
    // Cancelling empties the file too, not just the list in memory.
    EXPECT_TRUE(makeCenter()->scheduledLocalNotifications().empty());
}

// A daily reminder read from a time of day alone names a day long past: it first fires at that time
// of day after now, never at the moment it is set. A one-shot notification that is due fires at once.
TEST_F(LocalNotificationCenterTest, PastDailyFireDateFirstFiresAtItsNextLocalTime)
{
    const double start = Clock::now();
    // Both dates name the same time of day, an hour before now, one of them 400 days further back.
    // Either way the first firing is 23 hours ahead.
    for (double past : {start - 3600, start - 3600 - 400 * kDay}) {
        SCOPED_TRACE(past);
        const std::string id = center->scheduleLocalNotification(reminder(past, "9"));
        runUntilIdle();
        EXPECT_TRUE(delegate->received.empty()) << "nothing pops up when the reminder is set";
        const double next = *center->nextFireDate(id);
        EXPECT_GT(next, start);
        EXPECT_LE(next, start + kDay);
        EXPECT_EQ(kit::date::components(next).hour, kit::date::components(past).hour);
        EXPECT_EQ(kit::date::components(next).minute, kit::date::components(past).minute);
        center->cancelAllLocalNotifications();
    }
    center->scheduleLocalNotification(reminder(start - 3600, "9"));
    // The 23 hours left until that time of day comes round again.
    advance(kDay - 3600);
    EXPECT_EQ(delegate->received.size(), 1u);
    advance(kDay);
    EXPECT_EQ(delegate->received.size(), 2u);

    // The daily reminder is not due for another day, so the third delivery can only be this one.
    center->scheduleLocalNotification(reminder(Clock::now() - 60, "once", CalendarUnit::none));
    runUntilIdle();
    ASSERT_EQ(delegate->received.size(), 3u);
    EXPECT_EQ(delegate->received.back().userInfo.value("XQLocalNotiId", ""), "once");
}

TEST_F(LocalNotificationCenterTest, FiredWithoutDelegateWaitsForOneAndPostsABanner)
{
    // Uses its own folder and gets no delegate, so its schedule is separate from the fixture's
    // center.
    auto lonely = LocalNotificationCenter::create(files::join(home, "other"));
    std::vector<Json> banners;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kLocalNotificationDeliveredNotification, [&](const Notification& note) { banners.push_back(note.userInfo); });
    lonely->scheduleLocalNotification(reminder(Clock::now() + 1, "3", CalendarUnit::none));
    advance(1);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]["alertBody"], "[早起] 时间到了");
    EXPECT_EQ(banners[0]["userInfo"]["pt"], 9);

    lonely->setDelegate(delegate);
    // Setting a delegate does not call it from within setDelegate; the notification held back is
    // handed over when the loop next runs.
    EXPECT_TRUE(delegate->received.empty());
    runUntilIdle();
    ASSERT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(delegate->received[0].userInfo["XQLocalNotiId"], "3");
}

TEST_F(LocalNotificationCenterTest, DamagedFileStartsEmpty)
{
    center.reset();
    ASSERT_TRUE(
        files::writeAtomically(files::join(folder, "local-notifications.json"), "{\"notifications\": [1, {\"x\"}"));
    center = makeCenter();
    EXPECT_TRUE(center->scheduledLocalNotifications().empty());
    center->scheduleLocalNotification(reminder(Clock::now() + 1, "1"));
    // A second center reads the reminder from disk, which shows that the damaged file was replaced
    // by a readable one.
    EXPECT_EQ(makeCenter()->scheduledLocalNotifications().size(), 1u);
}

TEST_F(LocalNotificationCenterTest, DatesPastAnyCalendarInTheFileAreKeptWithoutBeingConverted)
{
    center.reset();
    ASSERT_TRUE(files::writeAtomically(files::join(folder, "local-notifications.json"),
                                       R"({"notifications": [
                                           {"identifier": "far", "fireDate": 1e300, "repeatInterval": 16},
                                           {"identifier": "past", "fireDate": -1e300, "repeatInterval": 16,
                                            "nextFireDate": -1e300}]})"));
    center = makeCenter();
    ASSERT_EQ(center->scheduledLocalNotifications().size(), 2u);
    const double now = Clock::now();
    // A date still to come is returned unchanged, however far off it is.
    EXPECT_EQ(LocalNotification::nextLocalTimeAfter(1e300, now), 1e300);
    // A date too far back to split into calendar fields has no usable time of day, so one day from
    // now is taken.
    EXPECT_EQ(LocalNotification::nextLocalTimeAfter(-1e300, now), now + kDay);
    // At this size a double cannot hold the added 86400, so the sum equals the old value. Stepping
    // forward day by day from such a date would never reach the present.
    EXPECT_EQ(LocalNotification::nextDay(-1e300), -1e300 + kDay);
    // Scheduled again, the one from long ago comes a day from now.
    auto past = center->scheduledLocalNotifications()[1];
    center->scheduleLocalNotification(past);
    const auto next = center->nextFireDate("past");
    ASSERT_TRUE(next);
    EXPECT_GT(*next, now);
    EXPECT_LE(*next, Clock::now() + kDay);
}

// Runs without the fixture, so it sets the zone itself and puts UTC back before it ends.
TEST(LocalNotificationDay, NextDayKeepsTheLocalTimeAcrossDaylightSaving)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2024-03-30 08:00 CET (UTC+1); the next day is in CEST (UTC+2), 23 hours later.
    const double before = 1711782000;
    EXPECT_DOUBLE_EQ(LocalNotification::nextDay(before) - before, 23 * 3600);
    // Fractions of a second are carried over: 82800 seconds become 82800.5.
    EXPECT_DOUBLE_EQ(LocalNotification::nextDay(before + 0.5) - before, 23 * 3600 + 0.5);
    setenv("TZ", "UTC", 1);
    tzset();
    // The same instant in UTC has a full day ahead of it, so the shorter day came from the zone
    // and not from the date.
    EXPECT_DOUBLE_EQ(LocalNotification::nextDay(before) - before, kDay);
}

} // namespace
} // namespace kit
