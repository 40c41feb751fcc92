/*
 * Checks view animations on two levels: the timing of a single animated box, and a full tab and
 * navigation stack that is animated, rendered and tapped. An animation sets the model values at
 * once, while a temporary presentation layer carries what is on screen, so the tests compare the
 * two. Time moves only when a test advances the virtual clock, which makes exact values at chosen
 * moments possible. Completions are checked after the clock or run loop has been run.
 */
#include <gtest/gtest.h>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace {

using namespace kit;

class ViewAnimationTest : public kit::testing::VirtualClockTest {
public:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        window = Window::create({0, 0, 375, 667});
        box = View::create({0, 0, 100, 100});
        window->addSubview(box);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window->setHidden(true);
        VirtualClockTest::TearDown();
    }
    // Reads what is on screen at this moment. With no animation running there is no presentation
    // layer, and the model layer then holds the displayed values.
    std::shared_ptr<Layer> shown() const
    {
        auto p = box->layer().presentationLayer();
        return p ? p : box->layerPtr();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> box;
};

TEST_F(ViewAnimationTest, PresentationMovesWhileTheModelJumps)
{
    struct Case {
        // Each case names a curve, a moment in a 1 s animation and the share of the change done by
        // then. Ease-in and ease-out mirror each other, so their values at 0.5 add up to 1.
        uint32_t curve;
        double at, fraction;
    } cases[] = {
        {ViewAnimationOptions::curveLinear, 0.25, 0.25},         {ViewAnimationOptions::curveEaseInOut, 0.5, 0.5},
        {ViewAnimationOptions::curveEaseInOut, 0.25, 0.1291619}, {ViewAnimationOptions::curveEaseIn, 0.5, 0.3153568},
        {ViewAnimationOptions::curveEaseOut, 0.5, 0.6846432},
    };
    for (const auto& c : cases) {
        // Set outside an animation, so the box jumps back and each case starts from the same
        // values.
        box->setFrame({0, 0, 100, 100});
        box->setAlpha(1);
        // Stays empty until the completion runs, so a missing call can be told from a call with
        // false.
        std::optional<bool> finished;
        ViewAnimation::animateWithDuration(
            1.0, 0, c.curve,
            [&] {
                box->setFrame({200, 0, 100, 100});
                box->setAlpha(0);
            },
            [&](bool f) { finished = f; });
        EXPECT_DOUBLE_EQ(box->frame().x(), 200); // the model is already there
        advance(c.at);
        // Position is the layer's centre, hence 50 at the start and 250 at the end. Linear at 0.25
        // gives 50 + 200 * 0.25 = 100.
        EXPECT_NEAR(shown()->position().x, 50 + 200 * c.fraction, 1e-3);
        EXPECT_NEAR(shown()->opacity(), 1 - c.fraction, 1e-5);
        // Brings the total to 1.01 s, just past the end, so the completion has run and the
        // presentation layer is gone.
        advance(1.01 - c.at);
        ASSERT_TRUE(finished.has_value());
        EXPECT_TRUE(*finished);
        EXPECT_FALSE(box->layer().presentationLayer());
    }
}

// The steps share one box, and each starts from the values the previous one left, so their order
// matters.
TEST_F(ViewAnimationTest, InterruptedDelayedSpringAndDisabled)
{
    std::vector<bool> results;
    ViewAnimation::animateWithDuration(
        1.0, [&] { box->setAlpha(0); }, [&](bool f) { results.push_back(f); });
    advance(0.5);
    // Animating the same property again ends the first animation early, and its completion gets
    // false. The model alpha is already 0 here, so a start from the model would show near 0, not
    // 0.5.
    ViewAnimation::animateWithDuration(
        1.0, [&] { box->setAlpha(1); }, [&](bool f) { results.push_back(f); });
    advance(0.01);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_NEAR(shown()->opacity(), 0.5, 0.01); // the second starts from what showed
    advance(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));

    // A delay shows the old value until the animation starts.
    ViewAnimation::animateWithDuration(0.4, 0.5, ViewAnimationOptions::curveLinear, [&] { box->setCenter({150, 50}); });
    advance(0.25);
    EXPECT_DOUBLE_EQ(shown()->position().x, 50);
    // Now at 0.7 s: 0.5 s of delay and 0.2 s of the 0.4 s move, so the box is halfway from 50 to
    // 150.
    advance(0.45);
    EXPECT_NEAR(shown()->position().x, 100, 1e-3);
    kit::testing::settleAnimations();

    // A damping ratio of 1 reaches the target without passing it.
    ViewAnimation::animateWithDuration(0.5, 0, 1.0, 0, 0, [&] { box->setCenter({250, 50}); });
    // Keeps the largest position over 60 samples in 1 s, twice the duration. A single reading at
    // the end could not show that the box went too far on the way.
    double furthest = 0;
    for (int i = 0; i < 60; ++i) {
        advance(1.0 / 60);
        furthest = std::max(furthest, shown()->position().x);
    }
    EXPECT_LE(furthest, 250 + 1e-6);
    EXPECT_GT(furthest, 249);

    // Without animations the change is at once and the completion still runs, with true.
    ViewAnimation::setAnimationsEnabled(false);
    bool done = false;
    ViewAnimation::animateWithDuration(
        1.0, [&] { box->setAlpha(0.3); }, [&](bool f) { done = f; });
    // The switch belongs to the class, not to one animation, so leaving it off would also stop the
    // later steps from animating.
    ViewAnimation::setAnimationsEnabled(true);
    EXPECT_FALSE(box->layer().presentationLayer());
    runUntilIdle();
    EXPECT_TRUE(done);
    // The inner call asks for a 1 s animation but is overruled. The alpha of 0.6 set here is the
    // starting value for the repeat below.
    ViewAnimation::performWithoutAnimation(
        [&] { ViewAnimation::animateWithDuration(1.0, [&] { box->setAlpha(0.6); }); });
    EXPECT_FALSE(box->layer().presentationLayer());

    // Repeat with autoreverse runs until removed.
    ViewAnimation::animateWithDuration(
        0.5, 0, ViewAnimationOptions::repeat | ViewAnimationOptions::autoreverse | ViewAnimationOptions::curveLinear,
        [&] { box->setAlpha(0); }, [&](bool f) { results.push_back(f); });
    // Ten round trips take 10 s. Of the remaining 0.75 s, 0.5 s goes down to 0 and 0.25 s is half
    // of the way back up.
    advance(10.75);
    EXPECT_NEAR(shown()->opacity(), 0.3, 1e-3); // 0.6 -> 0 and back: at 0.75 of a 1 s round trip
    removeAllAnimations(box->layer());
    runUntilIdle();
    // The last result before this was true, so false here can come only from the removed
    // animation.
    EXPECT_EQ(results.back(), false);
}

// A tab bar with two tabs; the first holds a navigation stack with bar items and a pushed screen.
class DemoScreen : public ViewController {
public:
    explicit DemoScreen(std::string title, Color color) : color_(color) { setTitle(std::move(title)); }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(color_);
        auto label = Label::create({20, 120, 335, 40});
        // The title is set in the constructor, so it is ready by now. The added suffix makes the
        // label's text differ from the title in the bar, so a search for it finds the screen's own
        // content.
        label->setText(title() + " 页面");
        label->setFont(Font::boldSystemFont(24));
        view()->addSubview(label);
    }

private:
    Color color_;
};

TEST_F(ViewAnimationTest, DemoStackRendersToAScreenshot)
{
    // Takes the fixture's window off screen, since this test shows its own.
    window->setHidden(true);
    auto home = kit::create<DemoScreen>("动态", Color::fromRGB255(245, 245, 245));
    auto me = kit::create<DemoScreen>("我", Color::whiteColor());
    auto nav = NavigationController::makeWithRootViewController(home);
    auto navMe = NavigationController::makeWithRootViewController(me);
    nav->tabBarItem()->setTitle("动态");
    nav->tabBarItem()->setImage(Image::withColor(Color::grayColor(), {24, 24}));
    nav->tabBarItem()->setBadgeValue("3");
    navMe->tabBarItem()->setTitle("我");
    navMe->tabBarItem()->setImage(Image::withColor(Color::grayColor(), {24, 24}));
    auto tabs = kit::create<TabBarController>();
    tabs->setViewControllers({nav, navMe});
    auto win = Window::create();
    win->setRootViewController(tabs);
    win->makeKeyAndVisible();
    runUntilIdle();

    auto detail = kit::create<DemoScreen>("详情", Color::fromRGB255(230, 240, 255));
    // Set before the push, because the push decides whether the tab bar goes away.
    detail->setHidesBottomBarWhenPushed(true);
    // The spacer is an item of its own, so the button ends up at index 1. Its handler captures nav
    // by reference, which is valid because the tap happens while this function is still running.
    detail->navigationItem().setLeftBarButtonItems(
        {BarButtonItem::fixedSpace(-6), BarButtonItem::makeWithTitle("返回", BarButtonItem::Style::plain,
                                                                     [&] { nav->popViewControllerAnimated(true); })});
    detail->navigationItem().setRightBarButtonItems(
        {BarButtonItem::makeWithBarButtonSystemItem(BarButtonItem::SystemItem::done, nullptr),
         BarButtonItem::makeWithTitle("分享", BarButtonItem::Style::plain, nullptr)});
    nav->pushViewController(detail, true);
    kit::testing::settleAnimations();

    auto bar = nav->navigationBar();
    // Left item: the margin plus the negative space; right items from the right margin inwards.
    auto left = bar->leftItemViews();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_DOUBLE_EQ(left[1]->frame().x(), NavigationBar::edgeMargin() - 6);
    auto right = bar->rightItemViews();
    ASSERT_EQ(right.size(), 2u);
    // The first item given is the outermost one; the second sits to its left, one spacing away.
    EXPECT_DOUBLE_EQ(right[0]->frame().maxX(), 375 - NavigationBar::edgeMargin());
    EXPECT_DOUBLE_EQ(right[1]->frame().maxX(), right[0]->frame().x() - NavigationBar::interItemSpacing);
    // The title stays at the middle of the 375-point bar although the items on its two sides
    // differ.
    EXPECT_NEAR(bar->titleLabel()->frame().midX(), 187.5, 0.5);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByText("详情 页面"));

    std::string path = ::testing::TempDir() + "kit_ui_demo_stack.png";
    ASSERT_TRUE(kit::testing::screenshot(win, path));
    auto shot = Image::fromFile(path);
    ASSERT_TRUE(shot);
    // The image has two pixels per point: 375 * 2 = 750.
    EXPECT_EQ(shot->pixelWidth(), 750);
    // The pushed screen fills the content; the bar sits on top in its light grey.
    Color content = shot->pixelColor(375, 800);
    // The sampled pixel is at point (187.5, 400), well below the label. The detail screen's blue
    // is 1.0, while the root's 245 / 255 is about 0.96 and falls outside the tolerance, so the
    // check tells the two screens apart.
    EXPECT_NEAR(content.blue, 1.0, 0.02);
    EXPECT_NEAR(content.red, 230 / 255.0, 0.02);

    // Back to the root: the tab bar shows again with the badge.
    ASSERT_TRUE(kit::testing::tapText("返回"));
    // The button's handler pops with an animation, so the stack and tab bar are checked once it
    // has finished.
    kit::testing::settleAnimations();
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    ASSERT_TRUE(kit::testing::screenshot(win, ::testing::TempDir() + "kit_ui_demo_root.png"));
    kit::testing::tapText("我");
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    win->setHidden(true);
}

} // namespace
