// The application's life cycle as the shells drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "kit/services/LaunchOptions.h"
#include "kit/ui/Application.h"

namespace {

class RecordingDelegate final : public kit::ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(kit::Application&, const kit::LaunchOptions&) override
    {
        calls.push_back("launch");
        return true;
    }
    void applicationWillResignActive(kit::Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(kit::Application&) override { calls.push_back("background"); }
    void applicationDidBecomeActive(kit::Application&) override { calls.push_back("active"); }
    void applicationWillTerminate(kit::Application&) override { calls.push_back("terminate"); }
};

// A normal quit delivers the resign-active and background notices before the terminate notice, so
// what the program saves or sends on them (red dots, the event monitor's queues) is not skipped;
// a second quit delivers nothing more.
TEST(ApplicationTest, AQuitResignsActiveAndEntersTheBackgroundBeforeTerminating)
{
    kit::Application::resetForTesting();
    auto& app = kit::Application::sharedApplication();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    std::vector<std::string> notices;
    auto& center = kit::NotificationCenter::defaultCenter();
    std::vector<kit::ObserverToken> tokens;
    for (const char* name : {kit::kApplicationWillResignActiveNotification,
                             kit::kApplicationDidEnterBackgroundNotification, "UIApplicationWillTerminateNotification"})
        tokens.push_back(
            center.addObserver(name, [&notices, name](const kit::Notification&) { notices.push_back(name); }));

    app.launch(kit::LaunchOptions{});
    app.terminate();
    app.terminate();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch", "active", "resign", "background", "terminate"}));
    EXPECT_EQ(notices, (std::vector<std::string>{kit::kApplicationWillResignActiveNotification,
                                                 kit::kApplicationDidEnterBackgroundNotification,
                                                 std::string("UIApplicationWillTerminateNotification")}));
    EXPECT_EQ(app.applicationState(), kit::Application::State::background);
    kit::Application::resetForTesting();
}

} // namespace
