#pragma once

#include <string>

#include "tests/support/LiveRoomFixture.h"

namespace live_test {

using kiv_test::Event;

// The live rooms' fixture for the room's own screens, with their screenshots' folder.
class LiveTest : public kiv_test::LiveRoomTest {
protected:
    const char* homeTag() const override { return "live"; }

    std::string shot(const std::string& name) { return std::string(LIVE_SHOTS_DIR) + "/" + name + ".png"; }
};

} // namespace live_test
