/*
 * Builds small trees of navigation controllers and tab bars around simple screens and checks what
 * pushes, pops and swipes do to the bars, the swipe-back gesture and the orientation answers.
 * Questions about orientation travel inwards, from the tab bar to its navigation controller and on
 * to the visible screen. Most steps start a transition and call settle() before reading the
 * result; a check placed before settle() looks at the state during the transition on purpose. The
 * last test needs no window, as it only searches a tree of views.
 */
#include <memory>
#include <string>
#include <vector>

#include "UiBaseFixture.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/View.h"
#include "ui/RZNavigationBaseViewController.h"
#include "ui/XQNavigationController.h"
#include "ui/XQRootNavViewController.h"
#include "ui/XQTabBarViewController.h"
#include "ui/XQViewController.h"

namespace {

// Overrides nothing, so it gives the base class's answers: portrait only and no autorotation.
class PlainScreen : public XQViewController {};

// A live-room-like screen that turns with the device.
class TurningScreen : public XQViewController {
public:
    uint32_t supportedInterfaceOrientations() const override { return kit::InterfaceOrientationMask::allButUpsideDown; }
    bool shouldAutorotate() const override { return true; }
};

// A screen with a bar of its own that hides the navigation bar while it shows and shows it again as
// it goes (the goods page).
class BarlessScreen : public XQViewController {
protected:
    void viewWillAppear(bool animated) override
    {
        XQViewController::viewWillAppear(animated);
        // Used without a null check, so this screen may only appear inside a navigation stack.
        navigationController()->setNavigationBarHidden(true, animated);
    }
    void viewWillDisappear(bool animated) override
    {
        XQViewController::viewWillDisappear(animated);
        // Checked here, unlike on appearing, because a screen on its way out may no longer belong
        // to a stack.
        if (auto nav = navigationController())
            nav->setNavigationBarHidden(false, animated);
    }
};

class NavigationContainersTest : public UiBaseTest {};

// The application's tree: the root navigation controller around the tab bar, a tab's navigation
// controller in each tab.
TEST_F(NavigationContainersTest, RootBarHiddenOverTheTabsShownAboveThem)
{
    auto tabRoot = kit::create<PlainScreen>();
    auto tabNav = XQNavigationController::makeWithRoot(tabRoot);
    auto tabs = kit::create<XQTabBarViewController>();
    tabs->setViewControllers({tabNav});
    // Made as start-up makes it: its bar hidden over the tabs from the first moment.
    auto root = kit::NavigationController::makeWithRootViewController<XQRootNavViewController>(tabs);
    root->setNavigationBarHidden(true);
    show(root);
    EXPECT_TRUE(root->isNavigationBarHidden()) << "the tab bar level has no root bar";
    EXPECT_EQ(root->view()->backgroundColor(), kit::Color::whiteColor());

    auto outside = kit::create<PlainScreen>();
    root->pushViewController(outside, true);
    // Read before settle(), while the push is still running: a swipe must not start a pop in the
    // middle of it.
    EXPECT_FALSE(root->interactivePopGestureRecognizer()->isEnabled()) << "off until the pushed screen appeared";
    settle();
    EXPECT_FALSE(root->isNavigationBarHidden()) << "every screen pushed on the root gets a bar";
    EXPECT_TRUE(root->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_NE(outside->navigationItem().leftBarButtonItem(), nullptr);

    root->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(root->topViewController(), tabs);
    EXPECT_TRUE(root->isNavigationBarHidden()) << "a pop back to the tabs hides the bar again";

    // The same through an interactive swipe.
    root->pushViewController(kit::create<PlainScreen>(), false);
    settle();
    // An assertion, because the swipe below would prove nothing if the bar were already hidden.
    ASSERT_FALSE(root->isNavigationBarHidden());
    kit::testing::edgeSwipe(window_, 300, 300, 0.2);
    settle();
    EXPECT_EQ(root->topViewController(), tabs);
    EXPECT_TRUE(root->isNavigationBarHidden());

    // A screen that shows the bar again as it leaves does not leave it over the tabs, popped or
    // swiped away.
    for (bool swipe : {false, true}) {
        // Names the round in a failure message. Both rounds need the tabs on top and the bar
        // hidden at their start, which the end of the round before provides.
        SCOPED_TRACE(swipe);
        root->pushViewController(kit::create<BarlessScreen>(), true);
        settle();
        // The root gives each pushed screen a bar, but this screen hides it again as it appears.
        ASSERT_TRUE(root->isNavigationBarHidden());
        if (swipe)
            kit::testing::edgeSwipe(window_, 300, 300, 0.2);
        else
            root->popViewControllerAnimated(true);
        settle();
        EXPECT_EQ(root->topViewController(), tabs);
        // Two rules meet here: the leaving screen asks for the bar in viewWillDisappear, and the
        // root hides it over the tabs. The root's rule has to win, whichever way the screen left.
        EXPECT_TRUE(root->isNavigationBarHidden()) << "the bar stays over the tabs";
    }
}

// Goes down a tab's stack two levels and back to its root. The tab bar depends on the mark set on
// the first pushed screen, the swipe on whether a push is still running.
TEST_F(NavigationContainersTest, PushFromATabRootHidesTheTabBarAndDisablesTheSwipeUntilShown)
{
    auto tabRoot = kit::create<PlainScreen>();
    auto tabNav = XQNavigationController::makeWithRoot(tabRoot);
    // The controller is its own delegate, reached through a weak pointer, so it does not keep
    // itself alive. The cast makes both sides the address of the same base class.
    EXPECT_EQ(tabNav->delegate().lock().get(), static_cast<kit::NavigationControllerDelegate*>(tabNav.get()));
    auto tabs = kit::create<XQTabBarViewController>();
    tabs->setViewControllers({tabNav, XQNavigationController::makeWithRoot(kit::create<PlainScreen>())});
    show(tabs);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    auto second = kit::create<PlainScreen>();
    tabNav->pushViewController(second, true);
    // The mark is set within the push call itself and can be read before the transition has ended.
    EXPECT_TRUE(second->hidesBottomBarWhenPushed()) << "a push from the root hides the tab bar";
    EXPECT_FALSE(tabNav->interactivePopGestureRecognizer()->isEnabled());
    settle();
    EXPECT_TRUE(tabNav->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    auto third = kit::create<PlainScreen>();
    tabNav->pushViewController(third, true);
    EXPECT_FALSE(third->hidesBottomBarWhenPushed()) << "a push from deeper in the stack marks nothing";
    EXPECT_FALSE(tabNav->interactivePopGestureRecognizer()->isEnabled());
    settle();
    // The third screen carries no mark; the bar stays hidden because the marked second screen is
    // still beneath it in the stack.
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "still above the tab's root";

    tabNav->popToRootViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Asked directly, the root screen refuses the swipe: there is nothing under it to go back to.
    EXPECT_FALSE(tabRoot->gestureRecognizerShouldBegin(*tabNav->interactivePopGestureRecognizer()));

    // Push with a completion: it runs once the push has ended.
    bool completed = false;
    auto fourth = kit::create<PlainScreen>();
    // The callback writes to a local variable by reference, so it has to run before the test
    // returns; the settle() below sees to that.
    tabNav->pushViewController(fourth, true, [&] { completed = true; });
    EXPECT_FALSE(completed);
    settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(tabNav->topViewController(), fourth);
}

// Swaps the visible screen and asks the containers again each time, which shows that they pass on
// its current answer and keep no earlier one.
TEST_F(NavigationContainersTest, OrientationIsTheVisibleScreensAnswer)
{
    // A mask with one bit for each orientation: 2 + 16 = 18.
    constexpr uint32_t kPortraitAndLandscapeLeft = 18;
    auto screen = kit::create<PlainScreen>();
    auto nav = XQNavigationController::makeWithRoot(screen);
    auto tabs = kit::create<XQTabBarViewController>();
    tabs->setViewControllers({nav});
    show(tabs);
    EXPECT_EQ(nav->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
    EXPECT_FALSE(nav->shouldAutorotate());
    // The answer passes through two containers here: the tab bar asks its navigation controller,
    // which asks the plain screen.
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);

    auto turning = kit::create<TurningScreen>();
    nav->pushViewController(turning, false);
    settle();
    EXPECT_EQ(nav->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::allButUpsideDown);
    EXPECT_TRUE(nav->shouldAutorotate());
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::allButUpsideDown);
    EXPECT_TRUE(tabs->shouldAutorotate());

    // While an alert is the visible controller: portrait and landscape-left.
    auto alertNav = XQNavigationController::makeWithRoot(kit::create<TurningScreen>());
    show(alertNav);
    auto alert = kit::AlertController::alertControllerWithTitle("提示", "内容", kit::AlertControllerStyle::alert);
    alertNav->presentViewController(alert, false, nullptr);
    settle();
    // Without this the next check could pass or fail for the wrong controller. The screen under
    // the alert allows more than 18, so that value can only come from the alert's own case.
    ASSERT_EQ(alertNav->visibleViewController(), alert);
    EXPECT_EQ(alertNav->supportedInterfaceOrientations(), kPortraitAndLandscapeLeft);
    alert->dismissWithoutAction();
    settle();
    // Once the alert has gone, the turning screen is visible again and its own answer counts.
    EXPECT_EQ(alertNav->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::allButUpsideDown);
}

// The tree is laid out so that the order of the search matters: the nested thin view comes before
// a thin view nearer the root. Going level by level would find the nearer one first.
TEST_F(NavigationContainersTest, HairlineIsTheFirstThinImageViewDepthFirst)
{
    auto root = kit::View::create({0, 0, 375, 64});
    // A tree without any image view gives null, and so does a null start in the next line.
    EXPECT_EQ(RZNavigationBaseViewController::findHairlineImageViewUnder(root), nullptr);
    EXPECT_EQ(RZNavigationBaseViewController::findHairlineImageViewUnder(nullptr), nullptr);

    // An image view, but 44 points high, so the search has to pass over it.
    auto tall = kit::create<kit::ImageView>(kit::Rect{0, 0, 375, 44});
    auto branch = kit::View::create({0, 0, 375, 64});
    auto deep = kit::create<kit::ImageView>(kit::Rect{0, 63.5, 375, 0.5});
    auto later = kit::create<kit::ImageView>(kit::Rect{0, 64, 375, 1});
    root->addSubview(tall);
    root->addSubview(branch);
    branch->addSubview(deep);
    root->addSubview(later);
    EXPECT_EQ(RZNavigationBaseViewController::findHairlineImageViewUnder(root), deep);
    // The view the search starts from is tested too, not only what lies under it.
    EXPECT_EQ(RZNavigationBaseViewController::findHairlineImageViewUnder(later), later);
    deep->removeFromSuperview();
    // With the 0.5 point view gone, the one exactly 1 point high is found, so a height of 1 still
    // counts as thin.
    EXPECT_EQ(RZNavigationBaseViewController::findHairlineImageViewUnder(root), later);
}

} // namespace
