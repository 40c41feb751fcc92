#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>

#include "UiBaseFixture.h"

#include "kit/ui/Screen.h"

namespace {

// The application fixture's own start and end, run again inside a test: what one test leaves is
// its own failure, and the next test starts as in a new process.
class AppFixtureTest : public UiBaseTest {
protected:
    // Ends this test's fixture and starts the next one's; answers the failures of the end.
    std::vector<std::string> nextTest()
    {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            TearDown();
        }
        SetUp();
        std::vector<std::string> messages;
        for (int i = 0; i < failures.size(); ++i)
            messages.emplace_back(failures.GetTestPartResult(i).message());
        return messages;
    }
};

// A screen size a test chose goes with it: the next test has the program's screen again.
TEST_F(AppFixtureTest, TheNextTestHasTheProgramsScreen)
{
    auto mode = [] {
        const auto& screen = kit::Screen::mainScreen();
        return std::vector<double>{screen.bounds().width(), screen.bounds().height(), screen.scale()};
    };
    const auto program = mode();
    for (auto preset : {kit::Screen::Preset::small, kit::Screen::Preset::compact, kit::Screen::Preset::large}) {
        SCOPED_TRACE(kit::Screen::nameOf(preset));
        kit::Screen::configureMain(preset);
        EXPECT_EQ(nextTest(), std::vector<std::string>{});
        EXPECT_EQ(mode(), program);
    }
}

} // namespace
