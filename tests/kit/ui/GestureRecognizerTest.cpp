/*
 * Plays touch sequences on a window with two nested views and checks which gesture recognizers
 * respond. The fixture notes the names of recognizers that begin or end, and a table of cases
 * attaches recognizers, sends touches and compares those names. Time comes from a virtual clock,
 * so holds, tap intervals and drag speeds depend on how far the run loop is advanced and not on
 * real waiting. Further tests cover the pan's figures, a button inside a tappable view, and a
 * delegate's answers.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Button.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

namespace {

using namespace kit;
using kit::testing::Finger;

// The members are public because the case closures reach them through a GestureTest reference,
// which a derived test class could not do with protected ones.
class GestureTest : public kit::testing::VirtualClockTest {
public:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        window = Window::create({0, 0, 375, 667});
        outer = View::create({0, 0, 375, 667});
        // Offset from the window: the window point 150,300 used by many cases is 100,200 in this
        // view.
        inner = View::create({50, 100, 275, 400});
        outer->addSubview(inner);
        window->addSubview(outer);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Takes the window off screen while the base fixture's clock is still in place.
        window->setHidden(true);
        VirtualClockTest::TearDown();
    }
    // Adds a recognizer that notes its name when it begins or recognizes.
    template <class T> std::shared_ptr<T> add(const std::shared_ptr<View>& view, const std::string& name)
    {
        // The closure captures the fixture and writes to its list, so a recognizer must not report
        // after the fixture has gone.
        auto r = std::make_shared<T>([this, name](GestureRecognizer& g) {
            if (g.state() == GestureRecognizer::State::began || g.state() == GestureRecognizer::State::ended)
                if (std::find(fired.begin(), fired.end(), name) == fired.end())
                    fired.push_back(name);
        });
        view->addGestureRecognizer(r);
        // Handed back so that a case can set the tap count or make one recognizer wait for
        // another.
        return r;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> outer, inner;
    std::vector<std::string> fired;
};

// Two fingers moving together, for pinch and rotation.
void twoFingers(const std::shared_ptr<Window>& w, Point a0, Point b0, Point a1, Point b1, int steps)
{
    // The same two touch objects are used from start to end, so each stays one finger across all
    // the events.
    auto ta = std::make_shared<Touch>(), tb = std::make_shared<Touch>();
    ta->moveTo(a0, Clock::now());
    tb->moveTo(b0, Clock::now());
    ta->setPhase(Touch::Phase::began);
    tb->setPhase(Touch::Phase::began);
    // Both touches travel in one event, so the fingers land at the same moment.
    w->sendEvent(Event({ta, tb}, Clock::now()));
    for (int i = 1; i <= steps; ++i) {
        // Time moves on before each step, so successive positions carry different timestamps; 6
        // steps take 0.12 seconds.
        RunLoop::main().advance(0.02);
        // With 6 steps t runs from 1/6 to 1, so the last move lands on a1 and b1 and the lift adds
        // no movement.
        double t = double(i) / steps;
        ta->moveTo(a0 + (a1 - a0) * t, Clock::now());
        tb->moveTo(b0 + (b1 - b0) * t, Clock::now());
        ta->setPhase(Touch::Phase::moved);
        tb->setPhase(Touch::Phase::moved);
        w->sendEvent(Event({ta, tb}, Clock::now()));
    }
    ta->setPhase(Touch::Phase::ended);
    tb->setPhase(Touch::Phase::ended);
    w->sendEvent(Event({ta, tb}, Clock::now()));
}

TEST_F(GestureTest, TouchSequencesAndTheRecognizerThatWins)
{
    struct Case {
        const char* name;
        std::function<void(GestureTest&)> setup;
        std::function<void(GestureTest&)> touches;
        // Names in the order of their first report; an empty list means that nothing may be
        // recognized.
        std::vector<std::string> expected;
    } cases[] = {
        {"quick tap: tap beats pan",
         [](GestureTest& t) {
             t.add<TapGestureRecognizer>(t.inner, "tap");
             t.add<PanGestureRecognizer>(t.inner, "pan");
         },
         [](GestureTest& t) {
             kit::testing::tapAt(t.window, {150, 300});
         },
         {"tap"}},
        {"drag: pan beats tap",
         [](GestureTest& t) {
             t.add<TapGestureRecognizer>(t.inner, "tap");
             t.add<PanGestureRecognizer>(t.inner, "pan");
         },
         [](GestureTest& t) {
             kit::testing::drag(t.window, {150, 300}, {250, 300}, 0.3);
         },
         {"pan"}},
        {"hold: long press beats tap",
         [](GestureTest& t) {
             t.add<TapGestureRecognizer>(t.inner, "tap");
             t.add<LongPressGestureRecognizer>(t.inner, "long");
         },
         [](GestureTest& t) {
             Finger f(t.window, {150, 300});
             // The finger stays put for 0.8 seconds, so the press is recognized from elapsed time
             // and the lift comes too late for a tap.
             RunLoop::main().advance(0.8);
             f.lift();
         },
         {"long"}},
        {"press and move early: the long press fails, the pan wins",
         [](GestureTest& t) {
             t.add<LongPressGestureRecognizer>(t.inner, "long");
             // Attached to the superview, so this also shows that a touch in the inner view
             // reaches the recognizers of the view around it.
             t.add<PanGestureRecognizer>(t.outer, "pan");
         },
         [](GestureTest& t) {
             kit::testing::drag(t.window, {150, 300}, {150, 420}, 0.2);
         },
         {"pan"}},
        {"double tap: the single tap waits for the double tap to fail",
         [](GestureTest& t) {
             auto single = t.add<TapGestureRecognizer>(t.inner, "single");
             auto twice = t.add<TapGestureRecognizer>(t.inner, "double");
             twice->numberOfTapsRequired = 2;
             // Makes the single tap hold back its recognition until the double tap has failed.
             single->requireGestureRecognizerToFail(twice);
         },
         [](GestureTest& t) {
             kit::testing::tapAt(t.window, {150, 300});
             RunLoop::main().advance(0.1);
             // Lands one point off in each direction, which must still count as the second tap.
             kit::testing::tapAt(t.window, {151, 301});
             // Leaves time for a wrongly delayed single tap to report before the comparison.
             RunLoop::main().advance(1);
         },
         {"double"}},
        {"one tap with a double tap waiting: single after the interval",
         [](GestureTest& t) {
             auto single = t.add<TapGestureRecognizer>(t.inner, "single");
             auto twice = t.add<TapGestureRecognizer>(t.inner, "double");
             twice->numberOfTapsRequired = 2;
             single->requireGestureRecognizerToFail(twice);
         },
         [](GestureTest& t) {
             kit::testing::tapAt(t.window, {150, 300});
             // The tap is over but a second one could still follow, so the single tap has to be
             // silent at this point.
             EXPECT_TRUE(t.fired.empty());
             RunLoop::main().advance(1);
         },
         {"single"}},
        {"fast flick right: swipe",
         [](GestureTest& t) { t.add<SwipeGestureRecognizer>(t.inner, "swipe"); },
         [](GestureTest& t) {
             // Covers 120 points in 0.1 seconds with a drift of 5 points down, which must not
             // spoil the swipe.
             kit::testing::drag(t.window, {100, 300}, {220, 305}, 0.1, 4);
         },
         {"swipe"}},
        {"flick left: a right swipe fails",
         [](GestureTest& t) { t.add<SwipeGestureRecognizer>(t.inner, "swipe"); },
         [](GestureTest& t) {
             // No direction is set on the recognizer, so it keeps its default, to the right, and
             // this movement of 130 points to the left must fail it.
             kit::testing::drag(t.window, {250, 300}, {120, 300}, 0.1, 4);
         },
         {}},
        {"from the left edge: edge pan (the inner pan waits for it)",
         [](GestureTest& t) {
             auto edge = t.add<ScreenEdgePanGestureRecognizer>(t.outer, "edge");
             auto pan = t.add<PanGestureRecognizer>(t.outer, "pan");
             // Both recognizers sit on the same view and would accept this drag, so the pan has to
             // wait for the edge pan's failure.
             pan->requireGestureRecognizerToFail(edge);
         },
         [](GestureTest& t) { kit::testing::edgeSwipe(t.window, 300, 150, 0.3); },
         {"edge"}},
        {"away from the edge: the edge pan fails, the pan wins",
         [](GestureTest& t) {
             auto edge = t.add<ScreenEdgePanGestureRecognizer>(t.outer, "edge");
             auto pan = t.add<PanGestureRecognizer>(t.outer, "pan");
             pan->requireGestureRecognizerToFail(edge);
         },
         [](GestureTest& t) {
             kit::testing::drag(t.window, {150, 300}, {300, 300}, 0.3);
         },
         {"pan"}},
        {"held still away from the edge: the long press waiting for the edge pan fires",
         [](GestureTest& t) {
             auto edge = t.add<ScreenEdgePanGestureRecognizer>(t.outer, "edge");
             auto press = t.add<LongPressGestureRecognizer>(t.inner, "long");
             // The finger never moves in this case, so the edge pan has to fail without any
             // movement, or the press would be held back for good.
             press->requireGestureRecognizerToFail(edge);
         },
         [](GestureTest& t) {
             Finger f(t.window, {150, 300});
             RunLoop::main().advance(0.8);
             f.lift();
         },
         {"long"}},
        {"two fingers apart: pinch",
         [](GestureTest& t) {
             t.add<PinchGestureRecognizer>(t.inner, "pinch");
             t.add<TapGestureRecognizer>(t.inner, "tap");
         },
         [](GestureTest& t) {
             // The distance between the fingers grows from 50 to 150 points while their midpoint
             // stays at 175,300.
             twoFingers(t.window, {150, 300}, {200, 300}, {100, 300}, {250, 300}, 6);
         },
         {"pinch"}},
        {"two fingers turning: rotation",
         [](GestureTest& t) { t.add<RotationGestureRecognizer>(t.inner, "rotation"); },
         [](GestureTest& t) {
             // The first finger rests while the second turns about it by roughly 30 degrees. Their
             // distance stays close to 100 points (86 across and 50 down give about 99.5), so this
             // is a turn and hardly a pinch.
             twoFingers(t.window, {150, 300}, {250, 300}, {150, 300}, {236, 350}, 6);
         },
         {"rotation"}},
    };
    for (auto& c : cases) {
        // All cases share one fixture, so the names and recognizers of the previous case have to
        // go first.
        fired.clear();
        // Walks a copy, because removing a recognizer changes the view's own list.
        for (auto& r : std::vector(inner->gestureRecognizers()))
            inner->removeGestureRecognizer(r);
        for (auto& r : std::vector(outer->gestureRecognizers()))
            outer->removeGestureRecognizer(r);
        c.setup(*this);
        c.touches(*this);
        // Comes before the comparison, so a late recognition counts for this case and does not
        // leak into the next.
        runUntilIdle();
        EXPECT_EQ(fired, c.expected) << c.name;
    }
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity)
{
    auto pan = add<PanGestureRecognizer>(inner, "pan");
    std::vector<Point> translations;
    // A second target beside the one installed by add(); both are called for the same recognizer.
    pan->addTarget([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        // Looks at the final state alone, which is why exactly one translation is expected below.
        if (g.state() == GestureRecognizer::State::ended) {
            translations.push_back(p.translationInView(inner.get()));
            // 120 points in 0.3 seconds make 400 points per second.
            EXPECT_NEAR(p.velocityInView(inner.get()).x, 400, 1);
        }
    });
    kit::testing::drag(window, {100, 300}, {220, 300}, 0.3, 12);
    ASSERT_EQ(translations.size(), 1u);
    // The whole way from 100 to 220 counts, including the part travelled before the pan began.
    EXPECT_NEAR(translations[0].x, 120, 1e-9);
    EXPECT_EQ(pan->state(), GestureRecognizer::State::possible); // reset after the touches ended
}

TEST_F(GestureTest, ButtonInsideATappableViewGetsTheTap)
{
    int viewTaps = 0, buttonTaps = 0, outside = 0;
    inner->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++viewTaps; }));
    auto button = Button::buttonWithType(Button::Type::system);
    // In window coordinates the button covers 70,120 to 170,164, since the inner view starts at
    // 50,100.
    button->setFrame({20, 20, 100, 44});
    button->setTitle("OK", ControlState::normal);
    button->addTarget([&] { ++buttonTaps; }, ControlEvents::touchUpInside);
    button->addTarget([&] { ++outside; }, ControlEvents::touchUpOutside);
    inner->addSubview(button);

    kit::testing::tap(button);
    EXPECT_EQ(buttonTaps, 1);
    // The recognizer of the surrounding view must not fire for a tap that the button handles.
    EXPECT_EQ(viewTaps, 0);

    kit::testing::tapAt(window, {300, 450}); // the view, away from the button
    EXPECT_EQ(viewTaps, 1);
    EXPECT_EQ(buttonTaps, 1);

    // Dragged far off the button before lifting: touch up outside, and the button is not highlighted.
    Finger f(window, {120, 142});
    // The touch at 120,142 is the button's middle: 50 + 20 + 50 across and 100 + 20 + 22 down.
    EXPECT_TRUE(button->isHighlighted());
    // Moves to y 342, which is 178 points below the button's lower edge.
    f.moveTo({120, 142 + 200});
    EXPECT_FALSE(button->isHighlighted());
    f.lift();
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(outside, 1);

    // A disabled button takes no action.
    button->setEnabled(false);
    kit::testing::tap(button);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(GestureTest, DelegateCanRefuseAndRecognizeTogether)
{
    // Both answers can be switched between gestures, so one delegate object serves the refusal and
    // the joint recognition.
    struct Refuse : GestureRecognizerDelegate {
        bool allow = false;
        bool together = false;
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
        bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) override
        {
            return together;
        }
    };
    auto d = std::make_shared<Refuse>();
    auto pinch = add<PinchGestureRecognizer>(inner, "pinch");
    auto rotation = add<RotationGestureRecognizer>(inner, "rotation");
    // The rotation gets no delegate, so refusing to begin stops the pinch alone.
    pinch->setDelegate(d);
    // Spreads and turns at once: the line between the fingers goes from 50,0 to 160,50, about 168
    // points long and turned by some 17 degrees. Both recognizers therefore have reason to begin.
    twoFingers(window, {150, 300}, {200, 300}, {100, 280}, {260, 330}, 6);
    EXPECT_EQ(fired, std::vector<std::string>{"rotation"});
    fired.clear();
    d->allow = true;
    // Consent from the pinch's delegate is enough for both to be recognized.
    d->together = true;
    twoFingers(window, {150, 300}, {200, 300}, {100, 280}, {260, 330}, 6);
    // Which of the two reports first is not part of the check, so the names are sorted.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<std::string>{"pinch", "rotation"}));
}

} // namespace
