#pragma once

#include <functional>

#include <gtest/gtest.h>

namespace kit::testing {

// A fixture for timed behaviour: the clock is virtual and stands still until the test advances it;
// the main run loop starts and ends empty.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the virtual clock, running every timer that falls due at its own time.
    void advance(double seconds);
    // Runs queued work without moving time; fails the test when the loop keeps feeding itself.
    void runUntilIdle();
    // Steps the clock by `step` until `done()` holds, at most `maxSeconds` of virtual time.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds = 60, double step = 0.01);
};

} // namespace kit::testing
