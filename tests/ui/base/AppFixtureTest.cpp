#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>

#include "UiBaseFixture.h"

#include "kit/base/Dispatch.h"
#include "kit/net/HttpSession.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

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

    // A screen in a window that presents another one, animated, and takes it away again.
    void expectPresentationsWork()
    {
        auto presenter = kit::create<kit::ViewController>();
        show(presenter);
        auto presented = kit::create<kit::ViewController>();
        presenter->presentViewController(presented, true);
        EXPECT_TRUE(kit::isPresentationInProgress()) << "one runs: a second would be refused";
        settle();
        EXPECT_EQ(presenter->presentedViewController(), presented);
        presented->dismissViewController(true);
        settle();
        EXPECT_FALSE(presenter->presentedViewController());
        EXPECT_FALSE(kit::isPresentationInProgress());
    }
};

// A presentation or dismissal still running when a test ends fails that test, whether the test
// stopped halfway or never let it end; the next test presents and dismisses as usual. One that
// ended leaves nothing.
TEST_F(AppFixtureTest, APresentationLeftRunningFailsItsOwnTestOnly)
{
    using Step = std::function<void(const std::shared_ptr<kit::ViewController>&)>;
    struct Case {
        const char* what;
        Step leave;
        bool leftRunning;
    };
    const std::vector<Case> cases = {
        {"an animated presentation never settled",
         [](const auto& presenter) {
             presenter->presentViewController(kit::create<kit::ViewController>(), true);
         },
         true},
        {"an animated presentation stopped halfway",
         [&](const auto& presenter) {
             presenter->presentViewController(kit::create<kit::ViewController>(), true);
             advance(0.1);
         },
         true},
        {"an animated dismissal never settled",
         [&](const auto& presenter) {
             presenter->presentViewController(kit::create<kit::ViewController>(), false);
             settle();
             presenter->dismissViewController(true);
         },
         true},
        {"an animated presentation let end",
         [&](const auto& presenter) {
             presenter->presentViewController(kit::create<kit::ViewController>(), true);
             settle();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto presenter = kit::create<kit::ViewController>();
        show(presenter);
        c.leave(presenter);
        ASSERT_EQ(kit::isPresentationInProgress(), c.leftRunning);
        auto failures = nextTest();
        ASSERT_EQ(failures.size(), c.leftRunning ? 1u : 0u);
        if (c.leftRunning)
            EXPECT_NE(failures[0].find("still runs at the end of the test"), std::string::npos) << failures[0];
        EXPECT_FALSE(kit::isPresentationInProgress());
        expectPresentationsWork();
    }
}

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

// The fixture's clock moves only while the program waits on a timer: work under way outside the
// main loop (a background task, a request) arrives before a timer due meanwhile fires, however slow
// the machine; a request a fault of the sandbox holds is under way on purpose and holds nothing up.
TEST_F(AppFixtureTest, TheClockWaitsForWorkUnderWayButNotForAHeldRequest)
{
    auto session = kit::net::HttpSession::create();
    const std::string address = sandbox().baseUrl() + "/client/init";
    struct Case {
        const char* what;
        std::function<void(bool& arrived)> start;
        bool held;
    };
    auto gate = std::make_shared<sandbox::Gate>();
    const std::vector<Case> cases = {
        {"a background task", [](bool& arrived) {
             kit::dispatch::async([&arrived] { kit::dispatch::main([&arrived] { arrived = true; }); });
         }, false},
        {"a request to the sandbox", [&](bool& arrived) {
             session->GET(address, kit::Json::object(), [&arrived](auto&&...) { arrived = true; });
         }, false},
        {"a request held at a gate", [&](bool& arrived) {
             sandbox().server().setFault("/client/init", sandbox::Fault{.gate = gate});
             session->GET(address, kit::Json::object(), [&arrived](auto&&...) { arrived = true; });
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool arrived = false;
        std::optional<bool> arrivedAtTimer;
        c.start(arrived);
        kit::dispatch::after(0.01, [&] { arrivedAtTimer = arrived; });
        advance(1);
        ASSERT_TRUE(arrivedAtTimer.has_value()) << "the timer fired";
        EXPECT_EQ(*arrivedAtTimer, !c.held);
        if (c.held) {
            EXPECT_EQ(gate->held(), 1u);
            gate->open();
            sandbox().server().clearFaults();
        }
        ASSERT_TRUE(waitFor([&] { return arrived; }));
    }
}
