#include <gtest/gtest.h>

#include "kit/base/NotificationCenter.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/PopAnimation.h"

namespace {

using namespace kit;

class PopAnimationTest : public kit::testing::VirtualClockTest {};

TEST_F(PopAnimationTest, ScaleXYBasicThenSpringLeavesTheModelAtTheEnd)
{
    auto layer = Layer::create();
    layer->setBounds({0, 0, 44, 44});
    auto grow = pop::BasicAnimation::animationWithPropertyNamed(pop::kLayerScaleXY);
    grow->toValue = Point{1.2, 1.2};
    grow->duration = 0.5;
    grow->beginTime = currentMediaTime() + 1.0;
    bool grown = false;
    grow->completionBlock = [&](bool finished) { grown = finished; };
    pop::addAnimation(*layer, grow, "sprani");

    auto scaleX = [&] {
        auto p = layer->presentationLayer();
        return std::get<double>((p ? *p : *layer).valueForKeyPath("transform.scale.x"));
    };
    advance(0.5);
    EXPECT_DOUBLE_EQ(scaleX(), 1.0); // not begun
    advance(0.75);
    EXPECT_NEAR(scaleX(), 1.1, 1e-6); // halfway on the ease-in-ease-out curve
    advance(0.3);
    EXPECT_TRUE(grown);
    EXPECT_NEAR(std::get<double>(layer->valueForKeyPath("transform.scale.x")), 1.2, 1e-9);
    EXPECT_FALSE(pop::hasAnimation(*layer, "sprani"));

    auto settle = pop::SpringAnimation::animationWithPropertyNamed(pop::kLayerScaleXY);
    settle->toValue = Point{1, 1};
    bool settled = false;
    settle->completionBlock = [&](bool finished) { settled = finished; };
    pop::addAnimation(*layer, settle, "sprani1");
    advance(0.1);
    EXPECT_LT(scaleX(), 1.2);
    advance(5);
    EXPECT_TRUE(settled);
    EXPECT_NEAR(std::get<double>(layer->valueForKeyPath("transform.scale.y")), 1.0, 1e-9);
}

struct Delegate : ApplicationDelegate {
    std::vector<std::string> log;
    void applicationWillResignActive(Application&) override { log.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
    bool handleOpenURL(Application&, const std::string& url) override
    {
        log.push_back("open " + url);
        return true;
    }
    void didReceiveRemoteNotification(Application&, const Json& info) override { log.push_back("push " + info.dump()); }
};

TEST_F(PopAnimationTest, ApplicationLifeCycleReachesTheDelegateAndObservers)
{
    Application::resetForTesting();
    auto& app = Application::sharedApplication();
    auto d = std::make_shared<Delegate>();
    app.setDelegate(d);
    int activeNotes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kApplicationDidBecomeActiveNotification,
                                                                 [&](const Notification&) { ++activeNotes; });
    app.becomeActive();
    app.enterBackground();
    app.becomeActive();
    EXPECT_TRUE(app.deliverOpenURL("wx123://oauth?code=1"));
    EXPECT_EQ(d->log, (std::vector<std::string>{"active", "resign", "background", "foreground", "active",
                                                "open wx123://oauth?code=1"}));
    EXPECT_EQ(activeNotes, 2);
    EXPECT_EQ(app.applicationState(), Application::State::active);
    EXPECT_FALSE(app.openURL(""));
    EXPECT_TRUE(app.openURL("https://example.invalid/a"));
    EXPECT_EQ(app.openedURLs().size(), 1u);
    Application::resetForTesting();
}

} // namespace
