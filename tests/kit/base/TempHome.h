/*
 * Points the app home at a newly made directory for each test, and restores the former home before
 * deleting it.
 */
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "kit/base/Files.h"

// A fresh, private app home for one test, removed afterwards.
class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "kiv-home-XXXXXX";
        // mkdtemp replaces the X's in the given buffer, so the pattern must be a writable string.
        char* made = ::mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        home = made;
        previousHome = kit::files::home();
        kit::files::setHome(home);
    }
    void TearDown() override
    {
        kit::files::setHome(previousHome);
        kit::files::remove(home);
    }

    std::string home;
    std::string previousHome;
};
