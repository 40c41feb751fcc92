#include <gtest/gtest.h>

#include "kit/ui/Screen.h"

namespace {

// The module reads the screen size once, at first use: these suites run on a 320-point-wide screen
// from the start.
class SmallScreen : public ::testing::Environment {
public:
    void SetUp() override { kit::Screen::configureMain(kit::Screen::Preset::compact); }
};

[[maybe_unused]] ::testing::Environment* const gSmallScreen = ::testing::AddGlobalTestEnvironment(new SmallScreen);

} // namespace
