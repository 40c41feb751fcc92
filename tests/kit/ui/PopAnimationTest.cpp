/*
 * Drives pop animations on layers and layout constraints under a virtual clock, and then the
 * application's life cycle. A test adds an animation under a key, moves time by hand, and reads
 * the value, the completion flag and whether the key is still held. Begin times are taken from
 * currentMediaTime() when the animation is made, so the order of making, adding and advancing
 * decides what has begun. The life-cycle test uses the shared Application instead, and resets it
 * at both ends because its state outlives a test.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/testing/Touch.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/View.h"

namespace {

using namespace kit;

class PopAnimationTest : public kit::testing::VirtualClockTest {};

TEST_F(PopAnimationTest, ScaleXYBasicThenSpringLeavesTheModelAtTheEnd)
{
    auto layer = Layer::create();
    layer->setBounds({0, 0, 44, 44});
    auto grow = pop::BasicAnimation::animationWithPropertyNamed(pop::kLayerScaleXY);
    // No start value is given, so the animation sets out from the layer's current scale of 1.
    grow->toValue = Point{1.2, 1.2};
    grow->duration = 0.5;
    // Times from here: it begins at 1.0 and ends at 1.5. The advances below stop at 0.5, 1.25 and
    // 1.55, which is before, halfway and just after.
    grow->beginTime = currentMediaTime() + 1.0;
    bool grown = false;
    grow->completionBlock = [&](bool finished) { grown = finished; };
    pop::addAnimation(*layer, grow, "sprani");

    // Reads what is shown on screen: the presentation layer if there is one, otherwise the model
    // layer itself.
    auto scaleX = [&] {
        auto p = layer->presentationLayer();
        return std::get<double>((p ? *p : *layer).valueForKeyPath("transform.scale.x"));
    };
    advance(0.5);
    EXPECT_DOUBLE_EQ(scaleX(), 1.0); // not begun
    advance(0.75);
    // The curve is symmetric, so half the time gives half the way: 1 + 0.2 * 0.5 = 1.1.
    EXPECT_NEAR(scaleX(), 1.1, 1e-6); // halfway on the ease-in-ease-out curve
    advance(0.3);
    EXPECT_TRUE(grown);
    // Read from the layer and not through scaleX, to show that the end value was written to the
    // model.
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
    // The y axis is checked here, as the one property drives both axes and scaleX sees only x.
    EXPECT_NEAR(std::get<double>(layer->valueForKeyPath("transform.scale.y")), 1.0, 1e-9);
}

// A constraint's constant: nothing moves before the begin time; a later animation that begins stops
// the running one (its completion hears false) and starts from the constant where it stood; the
// end value stays; a released constraint ends its animation unfinished.
TEST_F(PopAnimationTest, ConstraintConstantsSpringFromWhereTheyStandAndTheLatestBeginningWins)
{
    auto holder = View::create({0, 0, 100, 400});
    auto child = View::create();
    // Otherwise constraints made from the child's own frame would compete with the top constraint
    // under test.
    AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*child, false);
    holder->addSubview(child);
    auto top = topAnchor(child).constraintEqualToAnchor(topAnchor(holder), 400);
    top->setActive(true);

    std::vector<std::string> ends;
    auto spring = [&](double to, double delay, const char* name) {
        auto a = pop::SpringAnimation::animationWithPropertyNamed(pop::kLayoutConstraintConstant);
        a->toValue = to;
        a->beginTime = currentMediaTime() + delay;
        // The name is captured by value because the helper's parameter is gone when the block
        // runs; ends is captured by reference and has to outlive the animations.
        a->completionBlock = [&ends, name](bool finished) {
            ends.push_back(std::string(name) + (finished ? " finished" : " stopped"));
        };
        return a;
    };
    pop::addAnimation(*top, spring(100, 0.1, "up"), "upanimation");
    advance(0.05);
    EXPECT_DOUBLE_EQ(top->constant(), 400) << "not begun";
    EXPECT_TRUE(pop::hasAnimation(*top, "upanimation"));
    // Now 0.2 after adding, so the spring has run for about 0.1 and should be under way but not at
    // its target.
    advance(0.15);
    const double midway = top->constant();
    EXPECT_LT(midway, 400);
    EXPECT_GT(midway, 100);

    // The fall begins at once and stops the rise where it stands.
    pop::addAnimation(*top, spring(400, 0, "down"), "downanimation");
    // One frame is enough for the new animation to begin, and it is the beginning that stops the
    // other one.
    advance(1.0 / 60);
    EXPECT_EQ(ends, std::vector<std::string>{"up stopped"});
    EXPECT_FALSE(pop::hasAnimation(*top, "upanimation"));
    // A fall that had jumped to the old target first would still be close to 100 after a single
    // frame.
    EXPECT_GT(top->constant(), 150) << "from where it stood (" << midway << "), not from 100";
    kit::testing::settleAnimations();
    EXPECT_EQ(ends, (std::vector<std::string>{"up stopped", "down finished"}));
    EXPECT_DOUBLE_EQ(top->constant(), 400);
    // The animation changes only the constant; the child's frame follows at the next layout.
    holder->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(child->frame().origin.y, 400);

    // The same key again replaces the animation under it.
    pop::addAnimation(*top, spring(50, 0, "first"), "key");
    pop::addAnimation(*top, spring(60, 0, "second"), "key");
    // No time has passed since the second add, so the replaced animation's completion ran within
    // that call.
    EXPECT_EQ(ends.back(), "first stopped");
    kit::testing::settleAnimations();
    EXPECT_EQ(ends.back(), "second finished");
    EXPECT_DOUBLE_EQ(top->constant(), 60);

    // A constraint that goes away ends its animation unfinished.
    pop::addAnimation(*top, spring(0, 0, "orphan"), "key");
    top->setActive(false);
    // The constraint is deactivated first and then the test drops its own pointer, so that neither
    // keeps it alive.
    top.reset();
    advance(0.1);
    EXPECT_EQ(ends.back(), "orphan stopped");
}

// The wait for running animations (what settling waits for) covers a constraint's animation while
// it runs and ends with it: neither an ended one nor one whose constraint is gone holds it, also
// when the clock starts again from an earlier time (as each test's clock does).
TEST_F(PopAnimationTest, TheWaitForAnimationsLastsWhileAConstraintAnimationRuns)
{
    auto holder = View::create({0, 0, 100, 400});
    auto child = View::create();
    AutoLayout::setTranslatesAutoresizingMaskIntoConstraints(*child, false);
    holder->addSubview(child);
    auto top = topAnchor(child).constraintEqualToAnchor(topAnchor(holder), 400);
    top->setActive(true);
    auto spring = [](double delay) {
        auto a = pop::SpringAnimation::animationWithPropertyNamed(pop::kLayoutConstraintConstant);
        a->toValue = 0.0;
        a->beginTime = currentMediaTime() + delay;
        return a;
    };
    // Kept so that a case can set the clock back to a time before the animations it has already
    // run.
    const double start = Clock::now();

    struct Case {
        const char* name;
        std::function<void()> afterStart; // what happens to the running animation
        bool waits;                       // whether the wait still lasts afterwards
    };
    const Case cases[] = {
        {"running", [] {}, true},
        {"settled", [] { kit::testing::settleAnimations(); }, false},
        {"settled, then the clock starts again from an earlier time",
         [&] {
             // Settling comes first, so nothing runs when the clock goes back. An end time
             // remembered from the earlier run would now lie in the future and make the wait last.
             kit::testing::settleAnimations();
             Clock::useVirtual(start);
         },
         false},
        {"its constraint gone",
         [&] {
             top->setActive(false);
             top.reset();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!top) {
            top = topAnchor(child).constraintEqualToAnchor(topAnchor(holder), 400);
            top->setActive(true);
        }
        // Puts the end times at least 100 beyond start, so a stale one cannot pass for the present
        // after the clock is set back.
        advance(100); // far from the clock's start
        pop::addAnimation(*top, spring(0.2), "key");
        // The wait has to count the delay as well as the spring: with a delay of 0.2, an end at or
        // before now + 0.2 would leave out the motion itself.
        EXPECT_GT(latestAnimationEnd(), Clock::now() + 0.2) << "waits for the delayed spring";
        c.afterStart();
        if (c.waits) {
            EXPECT_GT(latestAnimationEnd(), Clock::now());
            // Ends the animation that is still running, so that the checks below hold for this
            // case too.
            kit::testing::settleAnimations();
        }
        const double now = Clock::now();
        // With nothing running, the latest end is the present time and not zero or some past end.
        EXPECT_DOUBLE_EQ(latestAnimationEnd(), now);
        kit::testing::settleAnimations();
        EXPECT_DOUBLE_EQ(Clock::now(), now) << "settling moves no clock when nothing runs";
    }
}

// Writes the callbacks into one log in the order they arrive, so a test can compare the whole
// sequence at once.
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
    // The test keeps its own pointer to read the log afterwards.
    auto d = std::make_shared<Delegate>();
    app.setDelegate(d);
    int activeNotes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kApplicationDidBecomeActiveNotification,
                                                                 [&](const Notification&) { ++activeNotes; });
    app.becomeActive();
    app.enterBackground();
    // Coming back from the background reports foreground before active, while the first
    // becomeActive reported active alone. Going to the background likewise reports resign first.
    app.becomeActive();
    EXPECT_TRUE(app.deliverOpenURL("wx123://oauth?code=1"));
    EXPECT_EQ(d->log, (std::vector<std::string>{"active", "resign", "background", "foreground", "active",
                                                "open wx123://oauth?code=1"}));
    EXPECT_EQ(activeNotes, 2);
    EXPECT_EQ(app.applicationState(), Application::State::active);
    EXPECT_FALSE(app.openURL(""));
    EXPECT_TRUE(app.openURL("https://example.invalid/a"));
    // Only the URL that openURL accepted is counted; neither the refused one nor the one delivered
    // to the delegate is.
    EXPECT_EQ(app.openedURLs().size(), 1u);
    Application::resetForTesting();
}

} // namespace
