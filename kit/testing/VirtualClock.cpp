/*
 * Swaps the clock around each test and drives the main run loop by hand, emptying the loop before
 * each swap so that work queued under one clock does not run under the other.
 */
#include "kit/testing/VirtualClock.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

namespace kit::testing {

void VirtualClockTest::SetUp()
{
    RunLoop::main().reset();
    Clock::useVirtual();
}

void VirtualClockTest::TearDown()
{
    RunLoop::main().reset();
    Clock::useReal();
}

void VirtualClockTest::advance(double seconds)
{
    RunLoop::main().advance(seconds);
}

void VirtualClockTest::runUntilIdle()
{
    EXPECT_TRUE(RunLoop::main().runUntilIdle(100'000)) << "the run loop did not settle";
}

bool VirtualClockTest::advanceUntil(const std::function<bool()>& done, double maxSeconds, double step)
{
    RunLoop::main().runUntilIdle(100'000);
    // The condition is tested before each step and once more after the last, so a limit of 0 still
    // tests it once.
    for (double t = 0; t < maxSeconds; t += step) {
        if (done())
            return true;
        RunLoop::main().advance(step);
    }
    return done();
}

} // namespace kit::testing
