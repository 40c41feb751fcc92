/*
 * Checks kit's clock and the date functions built on it: conversion between epochs, formatting,
 * parsing and calendar arithmetic. The clock is switched through static calls that outlast a test,
 * so each test that changes it ends on the real clock. Calendar checks name their zone, which
 * keeps them independent of the machine's own setting.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/Date.h"

namespace {

namespace date = kit::date;

TEST(Date, NowAndMilliseconds)
{
    kit::Clock::useVirtual(1.5);
    EXPECT_EQ(date::now(), 1.5);
    EXPECT_EQ(date::millisecondsSince1970(date::now()), 1500);
    kit::Clock::useReal();
    // The part below a millisecond is cut off, not rounded: 1001.9 gives 1001.
    EXPECT_EQ(date::millisecondsSince1970(1.0019), 1001);
    EXPECT_EQ(date::millisecondsSince1970(1'700'000'000.123), 1'700'000'000'123);
    EXPECT_EQ(date::secondsSinceReferenceDate(978307200.0 + 10), 10);
    EXPECT_EQ(date::fromReferenceDate(0), 978307200.0);
}

// A real clock started at a fixed moment reads that moment and runs on; the unshifted clock comes
// back with useReal, and the shift is not carried into a virtual clock's start.
TEST(Date, ARealClockStartedAtAMomentRunsOnFromIt)
{
    const double moment = 1'780'000'000; // 2026-05-28
    kit::Clock::useRealFrom(moment);
    const double first = kit::Clock::now();
    EXPECT_GE(first, moment);
    // Five seconds leave room for a slow machine between setting the clock and reading it.
    EXPECT_LT(first, moment + 5);
    EXPECT_FALSE(kit::Clock::isVirtual());
    // Spins until the reading changes, which shows that the clock runs on from the moment and is
    // not frozen there.
    while (kit::Clock::now() == first) {
    }
    EXPECT_GT(kit::Clock::now(), first);
    kit::Clock::useVirtual(10);
    EXPECT_EQ(kit::Clock::now(), 10);
    kit::Clock::useReal();
    EXPECT_GT(std::abs(kit::Clock::now() - moment), 1e6) << "the shift stays after useReal";
}

TEST(Date, FormatAndParseInAZone)
{
    const kit::Date moment = 1'700'000'000; // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(date::format(moment, "yyyy-MM-dd HH:mm:ss", "UTC"), "2023-11-14 22:13:20");
    EXPECT_EQ(date::format(moment, "yyyy-MM-dd HH:mm", "Asia/Shanghai"), "2023-11-15 06:13");
    EXPECT_EQ(date::format(moment, "MM月dd日 EEEE", "Asia/Shanghai"), "11月15日 星期三");
    EXPECT_EQ(date::parse("2023-11-15 06:13:20", "yyyy-MM-dd HH:mm:ss", "Asia/Shanghai"), moment);
    // The text must match the pattern from end to end and name a real date.
    EXPECT_FALSE(date::parse("2023-11-15", "yyyy-MM-dd HH:mm:ss", "UTC"));
    EXPECT_FALSE(date::parse("2023-11-15 06:13:20 junk", "yyyy-MM-dd HH:mm:ss", "UTC"));
    EXPECT_FALSE(date::parse("2023-13-40 06:13:20", "yyyy-MM-dd HH:mm:ss", "UTC"));
}

TEST(Date, CalendarComponentsAndDays)
{
    const kit::Date moment = 1'700'000'000;
    auto c = date::components(moment, "Asia/Shanghai");
    EXPECT_EQ(c.year, 2023);
    EXPECT_EQ(c.month, 11);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 6);
    EXPECT_EQ(c.minute, 13);
    EXPECT_EQ(c.second, 20);
    EXPECT_EQ(c.weekday, 4); // Wednesday; Sunday is 1
    EXPECT_EQ(date::fromComponents(c, "Asia/Shanghai"), moment);
    // February 30 is refused, not carried over into March.
    EXPECT_FALSE(date::fromComponents({2023, 2, 30, 0, 0, 0, 0, 0}, "UTC"));

    EXPECT_EQ(date::startOfDay(moment, "UTC"), 1'699'920'000);
    // Whole days are counted, not midnights passed: 23 hours after 22:13 falls on the next date,
    // yet gives 0. An earlier second moment gives a negative count.
    EXPECT_EQ(date::daysBetween(moment, moment + 23 * 3600, "UTC"), 0);
    EXPECT_EQ(date::daysBetween(moment, moment + 3 * 86400 + 5, "UTC"), 3);
    EXPECT_EQ(date::daysBetween(moment, moment - 8 * 86400, "UTC"), -8);
    // From 22:13:20, one hour more is still the 14th, while two hours reach 00:13:20 on the 15th.
    EXPECT_TRUE(date::isSameDay(moment, moment + 3600, "UTC"));
    EXPECT_FALSE(date::isSameDay(moment, moment + 7200, "UTC"));
    // Across the end of daylight saving time a calendar day has 25 hours.
    auto before = *date::parse("2023-11-04 12:00", "yyyy-MM-dd HH:mm", "America/New_York");
    EXPECT_EQ(date::daysBetween(before, before + 25 * 3600, "America/New_York"), 1);
}

} // namespace
