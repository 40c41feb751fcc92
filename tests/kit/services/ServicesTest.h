#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"

namespace kit::testing {

// A fresh services folder in a temporary home, and the virtual clock standing still until the test
// advances it. The main run loop starts and ends empty.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-services-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        files::setHome(home);
        folder = files::join(home, "Library/Services");
        RunLoop::main().reset();
        Clock::useVirtual();
    }

    void TearDown() override
    {
        RunLoop::main().reset();
        Clock::useReal();
        files::remove(home);
    }

    void advance(double seconds) { RunLoop::main().advance(seconds); }
    void runUntilIdle() { EXPECT_TRUE(RunLoop::main().runUntilIdle(10'000)) << "the run loop did not settle"; }

    std::string home;
    std::string folder;
};

} // namespace kit::testing
