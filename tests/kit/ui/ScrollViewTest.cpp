/*
 * Drives a scroll view through drags, flings, programmatic offsets, the wheel, zooming and a touch
 * in a window, and compares where it ends and what it told its delegate. The fixture's view of 320
 * x 480 lies over content 4800 high, so a page is 480 and the largest offset 4320. Motion runs on
 * a virtual clock and stands still until a test moves it on. The recorder collects calls
 * throughout a test, so the list is cleared before a new step is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

namespace kit {
namespace {

// Records the delegate calls by name, collapsing runs of did scroll into one entry.
class ScrollRecorder final : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    // Counts every report, including those the list collapses, and is not reset when the list is
    // cleared.
    int didScrollCount = 0;
    Point willEndVelocity;
    Point proposedTarget;
    // When set, it is written through the target pointer, after the proposed target was copied,
    // and gives the scroll view another place to stop.
    std::optional<Point> replaceTarget;
    std::shared_ptr<View> zoomView;

    void add(const std::string& name)
    {
        // Only neighbours are merged: a didScroll after another name starts a new entry, so the
        // order of the phases stays visible while the number of frames does not matter.
        if (name == "didScroll" && !calls.empty() && calls.back() == name)
            return;
        calls.push_back(name);
    }
    void scrollViewDidScroll(ScrollView&) override
    {
        ++didScrollCount;
        add("didScroll");
    }
    void scrollViewDidZoom(ScrollView&) override { add("didZoom"); }
    void scrollViewWillBeginDragging(ScrollView&) override { add("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point* target) override
    {
        willEndVelocity = velocity;
        proposedTarget = *target;
        if (replaceTarget)
            *target = *replaceTarget;
        add("willEndDragging");
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        // The flag becomes part of the name, so comparing the lists checks it too.
        add(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { add("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { add("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { add("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { add("willBeginZooming"); }
    void scrollViewDidEndZooming(ScrollView&, View*, double) override { add("didEndZooming"); }
    void scrollViewDidScrollToTop(ScrollView&) override { add("didScrollToTop"); }
};

class ScrollViewTest : public testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320, 4800});
        recorder = std::make_shared<ScrollRecorder>();
        scroll->setDelegate(recorder);
    }

    // A drag of the finger by `distance` over `steps` moves, lifted at `velocity`.
    void drag(Point distance, Point velocity, int steps = 5)
    {
        // Translations count from the start of the drag, not from the last move: -100 in five
        // steps is sent as -20, -40, -60, -80, -100. Moving the finger up, a negative y, makes the
        // offset grow.
        scroll->beginDragging();
        for (int i = 1; i <= steps; ++i) {
            advance(1.0 / 60);
            scroll->dragWithTranslation({distance.x * i / steps, distance.y * i / steps});
        }
        scroll->endDragging(velocity);
    }
    bool settle()
    {
        return advanceUntil([&] { return !scroll->isDecelerating(); }, 20, 1.0 / 60);
    }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder;
};

using Calls = std::vector<std::string>;
// A drag reports one of these two sequences. A pull past the edge follows the second even without
// speed, as the content has to travel back.
const Calls kDragAndStop = {"willBeginDragging", "didScroll", "willEndDragging", "didEndDragging"};
const Calls kDragAndDecelerate = {
    "willBeginDragging",     "didScroll", "willEndDragging",   "didEndDragging(decelerate)",
    "willBeginDecelerating", "didScroll", "didEndDecelerating"};

TEST_F(ScrollViewTest, DragsAndFlingsReportInOrderAndComeToRest)
{
    struct Case {
        const char* name;
        bool paging;
        Point start;
        Point distance;
        Point velocity;
        Calls calls;
        double finalY; // NAN: only checked to lie beyond `atLeast`
        double atLeast;
    };
    // The paging cases start at 960, two pages down. A slow drag of 300 leaves 1260, or 2.625
    // pages, which is nearer to 3 (1440); one of 100 leaves 1060, about 2.2 pages, and returns to
    // 960. With speed the page turns even from 1000, and a hard fling goes no further than 1440.
    std::vector<Case> cases = {
        {"slow drag stops where the finger lifts", false, {0, 0}, {0, -100}, {0, 0}, kDragAndStop, 100, 0},
        {"fling decelerates further on", false, {0, 0}, {0, -100}, {0, -1500}, kDragAndDecelerate, NAN, 700},
        {"pull past the top bounces back", false, {0, 0}, {0, 120}, {0, 0}, kDragAndDecelerate, 0, 0},
        {"fling past the end bounces back to it", false, {0, 4200}, {0, -100}, {0, -3000}, kDragAndDecelerate, 4320, 0},
        {"paging: a short flick turns one page", true, {0, 960}, {0, -40}, {0, -800}, kDragAndDecelerate, 1440, 0},
        {"paging: a slow half-page drag snaps to the nearer page",
         true,
         {0, 960},
         {0, -300},
         {0, 0},
         kDragAndDecelerate,
         1440,
         0},
        {"paging: a small slow drag snaps back", true, {0, 960}, {0, -100}, {0, 0}, kDragAndDecelerate, 960, 0},
        {"paging: a hard fling still turns one page",
         true,
         {0, 960},
         {0, -100},
         {0, -9000},
         kDragAndDecelerate,
         1440,
         0},
    };
    for (const auto& c : cases) {
        // The cases share one scroll view, so paging and the start are set anew. Setting the
        // offset can itself report didScroll, hence the calls are cleared after it and before the
        // drag.
        scroll->setPagingEnabled(c.paging);
        scroll->setContentOffset(c.start);
        recorder->calls.clear();
        drag(c.distance, c.velocity);
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(recorder->calls, c.calls) << c.name;
        EXPECT_FALSE(scroll->isDragging() || scroll->isTracking() || scroll->isDecelerating()) << c.name;
        double y = scroll->contentOffset().y;
        // NAN equals nothing, itself included, so it has to be recognised with isnan.
        if (std::isnan(c.finalY))
            EXPECT_GT(y, c.atLeast) << c.name;
        else
            EXPECT_EQ(y, c.finalY) << c.name << " (exact)";
        EXPECT_GE(y, 0) << c.name;
        EXPECT_LE(y, 4320) << c.name;
    }
}

TEST_F(ScrollViewTest, WillEndDraggingReportsVelocityAndTakesANewTarget)
{
    // The fling must propose a target beyond the 100 points already dragged and still rest at
    // exactly 250. The velocity changes sign and unit on its way: -1000 points per second of the
    // finger is reported as 1.0.
    recorder->replaceTarget = Point{0, 250};
    drag({0, -100}, {0, -1000});
    EXPECT_DOUBLE_EQ(recorder->willEndVelocity.y, 1.0) << "points per millisecond, against the finger";
    EXPECT_GT(recorder->proposedTarget.y, 100);
    ASSERT_TRUE(settle());
    EXPECT_EQ(scroll->contentOffset().y, 250);
}

TEST_F(ScrollViewTest, ATouchStopsADecelerationWithoutEndingIt)
{
    drag({0, -100}, {0, -2000});
    advance(0.2);
    ASSERT_TRUE(scroll->isDecelerating());
    // Cleared in mid-flight, so the list below holds just what the new touch causes;
    // didEndDecelerating must be missing from it.
    recorder->calls.clear();
    scroll->beginDragging();
    EXPECT_FALSE(scroll->isDecelerating());
    double y = scroll->contentOffset().y;
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, y);
    EXPECT_EQ(recorder->calls, (Calls{"willBeginDragging"}));
}

TEST_F(ScrollViewTest, ProgrammaticOffsetsReportDidScroll)
{
    scroll->setContentOffset({0, 200});
    EXPECT_EQ(recorder->calls, (Calls{"didScroll"}));
    scroll->setContentOffset({0, 200});
    EXPECT_EQ(recorder->didScrollCount, 1) << "an unchanged offset reports nothing";

    recorder->calls.clear();
    scroll->setContentOffset({0, 800}, true);
    EXPECT_EQ(scroll->contentOffset().y, 200) << "animated offsets move on the clock";
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 800);
    EXPECT_EQ(recorder->calls, (Calls{"didScroll", "didEndScrollingAnimation"}));
    // The count still holds the one report of the first jump, so more than 10 means at least ten
    // steps of the animation.
    EXPECT_GT(recorder->didScrollCount, 10);

    recorder->calls.clear();
    scroll->scrollToTop();
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->calls, (Calls{"didScroll", "didScrollToTop"}));

    recorder->calls.clear();
    // From 0, 90 one way and 500 back would give -410; the offset is held at 0.
    scroll->scrollWheel({0, 90});
    scroll->scrollWheel({0, -500});
    EXPECT_EQ(scroll->contentOffset().y, 0) << "the wheel stays within the content";
}

// On its way an animated offset stands on whole device pixels (the renderer moves the pixels it
// drew instead of drawing the content again); it ends exactly where it was sent.
TEST_F(ScrollViewTest, AnAnimatedOffsetStepsOnWholePixels)
{
    const double scale = Screen::mainScreen().scale();
    ASSERT_GT(scale, 0);
    scroll->setContentOffset({0, 200});
    // The target lies off the pixel grid, at scale 2 on pixel 666.6, so the exact end cannot be
    // mistaken for a rounded step.
    scroll->setContentOffset({0, 333.3}, true);
    int steps = 0;
    // The limit of 120 steps, two seconds, ends the loop if the target is not reached, and the
    // check after it then fails.
    while (scroll->contentOffset().y != 333.3 && steps < 120) {
        advance(1.0 / 60);
        ++steps;
        const double y = scroll->contentOffset().y;
        if (y != 333.3)
            EXPECT_DOUBLE_EQ(y * scale, std::round(y * scale)) << "at step " << steps;
    }
    EXPECT_EQ(scroll->contentOffset().y, 333.3);
    EXPECT_GT(steps, 5);
}

// A wait for the running animations to end (as before a screenshot) waits for an animated offset
// too, also when a shorter layer animation started with it; a clock started again (the next
// test's) forgets an offset animated on the old time.
TEST_F(ScrollViewTest, SettlingWaitsForAnimatedOffsets)
{
    struct Case {
        const char* name;
        void (*start)(ScrollView&);
        double end;
        const char* reported;
    };
    // The order matters: the second case scrolls to the top from the 800 where the first one
    // stopped.
    const Case cases[] = {
        {"animated offset", [](ScrollView& s) { s.setContentOffset({0, 800}, true); }, 800, "didEndScrollingAnimation"},
        {"scroll to top", [](ScrollView& s) { s.scrollToTop(); }, 0, "didScrollToTop"},
    };
    auto shorter = View::create({0, 0, 10, 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->calls.clear();
        c.start(*scroll);
        // This one is over after 0.1 seconds; a wait that stopped with it would leave the offset
        // on its way.
        ViewAnimation::animateWithDuration(0.1, [&] { shorter->setAlpha(0.5); });
        kit::testing::settleAnimations();
        EXPECT_EQ(scroll->contentOffset().y, c.end);
        EXPECT_EQ(recorder->calls.back(), c.reported);
    }

    scroll->setContentOffset({0, 400}, true);
    // The scroll view is let go while its offset is still animating, then the run loop is reset
    // and the virtual clock started again. Settling must find nothing to wait for, so the time
    // stays put.
    scroll.reset();
    RunLoop::main().reset();
    Clock::useVirtual();
    const double start = Clock::now();
    kit::testing::settleAnimations();
    EXPECT_EQ(Clock::now(), start) << "nothing of the old clock is waited for";
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndWithoutBouncingDragsStopAtTheEdges)
{
    // Insets move both ends of the range: the top to -64, the bottom to 4800 + 49 - 480 = 4369.
    scroll->setContentInset({64, 0, 49, 0});
    EXPECT_EQ(scroll->minimumContentOffset().y, -64);
    EXPECT_EQ(scroll->maximumContentOffset().y, 4800 + 49 - 480);
    scroll->setBounces(false);
    scroll->setContentOffset({0, -64});
    drag({0, 200}, {0, 0});
    EXPECT_EQ(scroll->contentOffset().y, -64);

    // Content of 300 fits into 480, so a drag moves it only once alwaysBounceVertical is set, and
    // then by less than the finger's 100.
    auto narrow = ScrollView::create({0, 0, 320, 480});
    narrow->setContentSize({320, 300});
    narrow->beginDragging();
    narrow->dragWithTranslation({0, -100});
    EXPECT_EQ(narrow->contentOffset().y, 0) << "short content does not scroll";
    narrow->endDragging({});
    narrow->setAlwaysBounceVertical(true);
    narrow->beginDragging();
    narrow->dragWithTranslation({0, -100});
    EXPECT_GT(narrow->contentOffset().y, 0);
    EXPECT_LT(narrow->contentOffset().y, 100) << "rubber-banded";
}

TEST_F(ScrollViewTest, DirectionalLockFollowsTheFirstMovement)
{
    scroll->setContentSize({3200, 4800});
    scroll->setDirectionalLockEnabled(true);
    scroll->beginDragging();
    // 40 along y against 5 along x locks the drag to the vertical, so the 60 along x that follows
    // is dropped. The offset ends at 80, not 120, as translations are totals.
    scroll->dragWithTranslation({-5, -40});
    scroll->dragWithTranslation({-60, -80});
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_EQ(scroll->contentOffset().y, 80);
}

TEST_F(ScrollViewTest, ZoomKeepsItsLimits)
{
    auto image = View::create({0, 0, 320, 480});
    scroll->addSubview(image);
    scroll->setContentSize({320, 480});
    // The delegate names the view to zoom, whose frame then grows with the scale: 320 x 480 at 1.5
    // is 480 x 720.
    recorder->zoomView = image;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(1.5);

    scroll->setZoomScale(3);
    EXPECT_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(scroll->contentSize(), (Size{480, 720}));
    EXPECT_EQ(image->frame(), (Rect{0, 0, 480, 720}));
    scroll->setZoomScale(0.2);
    EXPECT_EQ(scroll->zoomScale(), 1);

    recorder->calls.clear();
    scroll->beginZooming();
    scroll->zoomWithScale(4, {160, 240});
    EXPECT_GT(scroll->zoomScale(), 1.5) << "a pinch may overshoot while fingers are down";
    scroll->endZooming();
    EXPECT_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(recorder->calls.front(), "willBeginZooming");
    EXPECT_EQ(recorder->calls.back(), "didEndZooming");
    EXPECT_LE(scroll->contentOffset().x, scroll->maximumContentOffset().x);

    // Fitting a width of 160 into 320 would take a scale of 2, which is held at 1.5. The rect's
    // centre 160, 240 then lies at 240, 360; less half the viewport, that is the offset 80, 120.
    scroll->zoomToRect({80, 120, 160, 240}, false);
    EXPECT_EQ(scroll->zoomScale(), 1.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{80, 120}));
}

TEST_F(ScrollViewTest, AFingerDraggingInAWindowScrollsThroughThePan)
{
    auto window = Window::create({0, 0, 320, 480});
    window->addSubview(scroll);
    window->makeKeyAndVisible();
    ASSERT_TRUE(scroll->panGestureRecognizer());
    // The touch goes to the window, so the pan recognizer moves the scroll view, not direct calls
    // as in the fixture's drag. The finger travels 300 points; the bound of 250 below leaves room
    // for movement used up before the pan begins.
    kit::testing::drag(window, {160, 400}, {160, 100}, 0.5);
    EXPECT_EQ(recorder->calls.front(), "willBeginDragging");
    EXPECT_NE(std::find(recorder->calls.begin(), recorder->calls.end(), "willEndDragging"), recorder->calls.end());
    settle();
    EXPECT_GT(scroll->contentOffset().y, 250);
    EXPECT_FALSE(scroll->isDragging());
    window->setHidden(true);
}

} // namespace
} // namespace kit
