#pragma once

#include "tests/support/AppFixture.h"
#include "tests/support/HostedAppTest.h"
#include "tests/support/ScreenDriver.h"

namespace editor_test {

// The host fixture (a host window holding a navigation controller, the sandbox on demand with
// member 10001 logged in) for the picture tools' screens.
class EditorTest : public kiv_test::HostedAppTest {
protected:
    const char* homeTag() const override { return "editor"; }
};

} // namespace editor_test
