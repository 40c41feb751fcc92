// The application's life cycle as the shells drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/NamedImageCache.h"
#include "kit/graphics/TextLayoutCache.h"
#include "kit/services/LaunchOptions.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/ui/MemoryWarnings.h"
#include "kit/ui/Renderer.h"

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

class ApplicationMemoryTest : public kit::testing::VirtualClockTest {};

class AppMemoryWarningDelegate final : public kit::ApplicationDelegate {
public:
    int warnings = 0;
    void applicationDidReceiveMemoryWarning(kit::Application&) override { ++warnings; }
};

// Past its resident bound the process gets a memory warning from kit within a second of the clock,
// then one every ten seconds while it stays above; without a bound (or under it) none. A warning
// raised by the shell goes the same way: to the delegate, the notification and the controllers.
TEST_F(ApplicationMemoryTest, TheResidentBoundAndTheShellRaiseWarnings)
{
    kit::Application::resetForTesting();
    auto& app = kit::Application::sharedApplication();
    auto delegate = std::make_shared<AppMemoryWarningDelegate>();
    app.setDelegate(delegate);
    int notices = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidReceiveMemoryWarningNotification, [&notices](const kit::Notification&) { ++notices; });
    app.launch(kit::LaunchOptions{});

    // The peak read after the resident size: other threads may grow the process between the reads.
    // The kernel brings each thread's page counts into the peak in batches, so the peak may lag the
    // resident size by a few pages.
    const uint64_t resident = kit::memory::residentBytes();
    ASSERT_GT(resident, 0u);
    constexpr uint64_t kCountsLag = uint64_t(1) << 20;
    ASSERT_GE(kit::memory::peakResidentBytes() + kCountsLag, resident);
    const uint64_t huge = uint64_t(1) << 50;
    struct Case {
        uint64_t bound;
        double seconds;
        int warnings;
    };
    // Cumulative: each row advances the clock further with the bound of the row.
    const Case cases[] = {
        {0, 3, 0},    // no bound: nothing checks
        {huge, 3, 0}, // far under the bound
        {1, 0.5, 0},  // above it, before the first check
        {1, 0.6, 1},  // the first check
        {1, 8, 1},    // still above: nothing for ten seconds
        {1, 2, 2},    // ten seconds after the first
    };
    for (const auto& c : cases) {
        if (kit::ResidentMemoryWatch::bound() != c.bound)
            kit::ResidentMemoryWatch::setBound(c.bound);
        advance(c.seconds);
        EXPECT_EQ(delegate->warnings, c.warnings) << "bound " << c.bound;
        EXPECT_EQ(notices, c.warnings);
    }
    kit::ResidentMemoryWatch::setBound(0);
    kit::memory::raiseWarning();
    EXPECT_EQ(delegate->warnings, 2);
    runUntilIdle();
    EXPECT_EQ(delegate->warnings, 3);
    advance(30);
    EXPECT_EQ(delegate->warnings, 3);
    kit::Application::resetForTesting();
}

// A delivered warning empties what kit keeps and can make again: the text layouts, the named pictures
// nothing else holds, the fitting sizes and the renderer's reduced pictures (tests/kit/ui/
// RenderTest.cpp draws those again after it).
TEST_F(ApplicationMemoryTest, AWarningEmptiesTheCachesKitCanFillAgain)
{
    kit::Application::resetForTesting();
    auto& app = kit::Application::sharedApplication();
    app.launch(kit::LaunchOptions{});
    const kit::Font font = kit::Font::systemFont(14);
    (void)kit::AttributedString("一段文字", kit::TextAttributes::make(font, kit::Color::blackColor())).size();
    ASSERT_GT(kit::text_layout_cache::count(), 0u);
    ASSERT_TRUE(kit::Image::named("kit_test_not_an_asset"));
    ASSERT_TRUE(kit::isNamedImageCached("kit_test_not_an_asset"));
    (void)kit::FittingSizeCache::shared().fittingSize("cell", 320, "row", [] { return kit::Size{320, 44}; });
    ASSERT_GT(kit::FittingSizeCache::shared().count(), 0u);

    kit::memory::raiseWarning();
    runUntilIdle();
    EXPECT_EQ(kit::text_layout_cache::count(), 0u);
    EXPECT_FALSE(kit::isNamedImageCached("kit_test_not_an_asset"));
    EXPECT_EQ(kit::FittingSizeCache::shared().count(), 0u);
    EXPECT_EQ(kit::keptReducedPictureCount(), 0u);
    kit::Application::resetForTesting();
}

} // namespace
