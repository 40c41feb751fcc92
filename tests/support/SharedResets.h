#pragma once
// The resets of shared instances that live in the layers above the application's core (screens,
// composition root). A test program that links those layers gets them registered
// (tests/support/ScreenResets.cpp, added by kiv_test); one that tests a lower layer links none of
// them, and its fixture resets only what it has.
#include <vector>

namespace kiv_test {

using SharedReset = void (*)();

inline std::vector<SharedReset>& screenLayerResets()
{
    static std::vector<SharedReset> resets;
    return resets;
}

} // namespace kiv_test
