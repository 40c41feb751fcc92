/*
 * Checks what a base screen does to the navigation controller around it: the look of the bar, the
 * back item, the swipe back, the page view records and the cached rows. The small screen classes
 * differ in what their constructors set, and the tests push, pop and swipe them in a shown window.
 * The bar and the swipe recognizer belong to the navigation controller and are shared by its
 * screens, so a screen has to set them again when it comes to the top. Most checks therefore
 * follow settle(), which lets the transition end; those made before it look at the state in
 * between.
 */
#include <memory>
#include <string>
#include <vector>

#include "UiBaseFixture.h"

#include "core/RZAutoCodingWarp.h"
#include "kit/testing/Touch.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "core/XQTheme.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"
#include "ui/XQNavigationController.h"
#include "ui/XQViewController.h"

namespace {

// Sets nothing, so it stands for the default style, which the tests expect to be light.
class LightScreen : public XQViewController {};
class DarkScreen : public XQViewController {
public:
    // Set in the constructor, so that the style is known before the view is loaded and before the
    // screen appears.
    DarkScreen() { setNavgationBarStyle(XQBarStyle::dark); }
};
class UntouchedScreen : public XQViewController {
public:
    UntouchedScreen() { setNavgationBarStyle(XQBarStyle::untouched); }
};
class NoSwipeScreen : public XQViewController {
public:
    NoSwipeScreen() { setIsSweepBackDisabled(true); }
};

std::shared_ptr<XQViewController> screenOfStyle(uint32_t style)
{
    // The cases give styles as numbers; whatever is neither dark nor untouched, such as 0, becomes
    // a light screen.
    switch (static_cast<XQBarStyle>(style)) {
    case XQBarStyle::dark: return kit::create<DarkScreen>();
    case XQBarStyle::untouched: return kit::create<UntouchedScreen>();
    default: return kit::create<LightScreen>();
    }
}

// What the bar shows: "light", "dark" or "other".
std::string barLook(kit::NavigationController& nav)
{
    auto bar = nav.navigationBar();
    auto tint = bar->barTintColor();
    auto title = bar->titleTextAttributes().foregroundColor;
    // All three colours have to agree. A bar that was changed halfway, or never styled, falls
    // through to "other" and fails a test that expects a look.
    if (tint == kit::Color::whiteColor() && bar->tintColor() == XQTheme::black && title == XQTheme::black)
        return "light";
    if (tint == XQTheme::black && bar->tintColor() == kit::Color::whiteColor() && title == kit::Color::whiteColor())
        return "dark";
    return "other";
}

class BaseScreenTest : public UiBaseTest {};

// Bar styles through a push and a pop, for every pair of styles.
TEST_F(BaseScreenTest, BarStylesAcrossPushAndPop)
{
    struct Case {
        uint32_t root, top;
        std::string afterPush, afterPop;
    };
    // Read {0, 1, "dark", "light"} as a light root with a dark screen pushed: the bar is dark
    // after the push and light again after the pop.
    const std::vector<Case> cases = {
        {0, 1, "dark", "light"}, {1, 0, "light", "dark"},  {0, 0, "light", "light"},
        {1, 1, "dark", "dark"},  {0, 2, "light", "light"}, // style 2 leaves the bar as the screen below left it
        {1, 2, "dark", "dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.root) + "->" + std::to_string(c.top));
        auto root = screenOfStyle(c.root);
        auto nav = kit::NavigationController::makeWithRootViewController(root);
        show(nav);
        nav->pushViewController(screenOfStyle(c.top), true);
        settle();
        EXPECT_EQ(barLook(*nav), c.afterPush);
        // The status bar has to follow the bar's look, or its dark text would stand on a black
        // bar.
        EXPECT_EQ(kit::Application::sharedApplication().statusBarStyle(),
                  c.afterPush == "dark" ? kit::StatusBarStyle::lightContent : kit::StatusBarStyle::defaultStyle);
        // The bar still has the top screen's colours at this point, so the root has to apply its
        // own again as it comes back.
        nav->popViewControllerAnimated(true);
        settle();
        EXPECT_EQ(barLook(*nav), c.afterPop);
    }
}

// A swipe-back that is given up leaves the top screen's look on the bar, and the top screen
// accepts a new swipe afterwards.
TEST_F(BaseScreenTest, CancelledSwipeBackKeepsTheTopScreensLook)
{
    auto root = kit::create<LightScreen>();
    auto nav = kit::NavigationController::makeWithRootViewController(root);
    auto window = show(nav);
    auto top = kit::create<DarkScreen>();
    nav->pushViewController(top, true);
    settle();
    ASSERT_EQ(barLook(*nav), "dark");

    {
        // The finger goes down 2 points from the left edge, where a swipe back starts, and moves
        // to 80 in steps of 10. The block ends its life before the outcome is checked.
        kit::testing::Finger finger(window, {2, 300});
        for (double x = 10; x <= 80; x += 10) {
            finger.moveTo({x, 300});
            advance(0.02);
        }
        // Checked with the finger still down: the swipe is under way and neither finished nor
        // given up.
        EXPECT_TRUE(top->isPoping());
        EXPECT_EQ(barLook(*nav), "light"); // the screen below applied its look alongside
        advance(0.5);                      // slow: no flick
        finger.lift();
    }
    settle();
    ASSERT_EQ(nav->topViewController(), top);
    // The screen below had already turned the bar light during the drag, so the top screen must
    // apply its look once more although it never left.
    EXPECT_EQ(barLook(*nav), "dark");
    // The mark of a pop under way has to go when the swipe is given up, not just when the pop
    // succeeds.
    EXPECT_FALSE(top->isPoping());

    // A full swipe now pops to the light root.
    kit::testing::edgeSwipe(window, 300, 300, 0.2);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(barLook(*nav), "light");
}

TEST_F(BaseScreenTest, BackItemOnlyBelowTheRootAndItPops)
{
    auto root = kit::create<LightScreen>();
    auto nav = kit::NavigationController::makeWithRootViewController(root);
    show(nav);
    EXPECT_TRUE(root->isRootViewController());
    // The root has nothing below it to go back to, so it gets no back item.
    EXPECT_EQ(root->navigationItem().leftBarButtonItem(), nullptr);

    auto second = kit::create<LightScreen>();
    nav->pushViewController(second, true);
    settle();
    EXPECT_FALSE(second->isRootViewController());
    auto back = second->navigationItem().leftBarButtonItem();
    // Stops the test here when the item is missing, since the lines below use it.
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->image(), nullptr);
    EXPECT_EQ(back->style(), kit::BarButtonItem::Style::plain);
    // Runs the item's action directly, in place of a tap on the bar.
    back->action();
    settle();
    EXPECT_EQ(nav->topViewController(), root);

    // The self-drawn bar's back button pops too.
    auto third = kit::create<LightScreen>();
    nav->pushViewController(third, false);
    settle();
    auto bar = third->customBar();
    third->view()->addSubview(bar);
    // The screen's own bar spans the whole width and starts at the very top, whatever the screen's
    // size.
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 0, kit::Screen::mainScreen().bounds().width(), 64}));
    bar->backButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

// The application's navigation controllers switch the swipe off at every push; the pushed screen
// switches it on again once it has appeared.
TEST_F(BaseScreenTest, SwipeBackGuardAndDisabledSwipe)
{
    auto root = kit::create<LightScreen>();
    auto nav = XQNavigationController::makeWithRoot(root);
    show(nav);
    auto recognizer = nav->interactivePopGestureRecognizer();
    EXPECT_FALSE(root->gestureRecognizerShouldBegin(*recognizer)) << "the root refuses the swipe";

    auto second = kit::create<LightScreen>();
    nav->pushViewController(second, true);
    // Has to be read before settle(): afterwards the pushed screen has appeared and the gesture is
    // on again.
    EXPECT_FALSE(recognizer->isEnabled()) << "a push leaves the gesture off until the screen appeared";
    settle();
    EXPECT_TRUE(recognizer->isEnabled());
    // The delegate is held by its interface type, so the screen is cast to the same type before
    // the addresses are compared.
    EXPECT_EQ(recognizer->delegate().lock().get(), static_cast<kit::GestureRecognizerDelegate*>(second.get()));
    // Asking changes the state: the first yes marks the swipe as begun, and the same question on
    // the next line is refused. These two lines cannot be swapped or repeated.
    EXPECT_TRUE(second->gestureRecognizerShouldBegin(*recognizer));
    EXPECT_FALSE(second->gestureRecognizerShouldBegin(*recognizer)) << "a swipe that began cannot begin again";
    EXPECT_TRUE(second->shouldRecognizeSimultaneouslyWithGestureRecognizer(*recognizer, *recognizer));
    EXPECT_TRUE(second->shouldBeRequiredToFailByGestureRecognizer(*recognizer, *recognizer));
    kit::PanGestureRecognizer pan;
    // The answer turns on the first argument: yes for the navigation controller's swipe
    // recognizer, no for any other pan such as this one.
    EXPECT_FALSE(second->shouldBeRequiredToFailByGestureRecognizer(pan, *recognizer));

    auto noSwipe = kit::create<NoSwipeScreen>();
    nav->pushViewController(noSwipe, true);
    settle();
    EXPECT_FALSE(recognizer->isEnabled());
    // A screen that disables the swipe also leaves the recognizer without a delegate, so the
    // screen below it no longer answers for it.
    EXPECT_EQ(recognizer->delegate().lock(), nullptr);
    nav->pushViewController(kit::create<LightScreen>(), true);
    settle();
    EXPECT_TRUE(recognizer->isEnabled()) << "the next screen without the flag switches it on again";
}

TEST_F(BaseScreenTest, HiddenBarIsLeftAloneAndPageViewsNameTheClass)
{
    auto root = kit::create<DarkScreen>();
    auto nav = kit::NavigationController::makeWithRootViewController(root);
    // Hidden before the window shows the screen, so that the bar is already hidden when the dark
    // root first appears.
    nav->setNavigationBarHidden(true);
    show(nav);
    // The root is dark, so "dark" here would mean it had styled the hidden bar.
    EXPECT_EQ(barLook(*nav), "other");
    EXPECT_EQ(root->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
    EXPECT_FALSE(root->shouldAutorotate());

    nav->pushViewController(kit::create<LightScreen>(), false);
    settle();
    // The old screen's end comes before the new one's begin, and the light screen has no end
    // because it is still on top. The names are those of the classes above, so renaming one
    // changes this list.
    EXPECT_EQ(pageViews(), (std::vector<std::string>{"begin:(anonymous namespace)::DarkScreen",
                                                     "end:(anonymous namespace)::DarkScreen",
                                                     "begin:(anonymous namespace)::LightScreen"}));
}

TEST_F(BaseScreenTest, DarkScreenGetsAStripAndTheCacheRecordIsNamedAfterTheClass)
{
    auto dark = kit::create<DarkScreen>();
    auto view = dark->view();
    ASSERT_FALSE(view->subviews().empty());
    // The strip is the first subview, behind whatever is added later; the view itself stays white.
    EXPECT_EQ(view->subviews().front()->backgroundColor(), XQTheme::black);
    EXPECT_EQ(view->subviews().front()->frame().height(), 64);
    EXPECT_EQ(view->backgroundColor(), kit::Color::whiteColor());
    EXPECT_FALSE(dark->automaticallyAdjustsScrollViewInsets());
    EXPECT_TRUE(kit::create<LightScreen>()->view()->subviews().empty());

    EXPECT_EQ(dark->cacheFileName(), "(anonymous namespace)::DarkScreen");
    dark->dataSource()->modelArray().push_back(kit::Object(std::string("row")));
    dark->dataSource()->save();
    // Without this the second screen could get its row from memory, and the test would not show
    // that save() stored it.
    RZAutoCodingWarp::dropMemoryTier();
    // Another object of the same class: the record is found by the class's name, so it starts with
    // the row the first one saved.
    auto again = kit::create<DarkScreen>();
    ASSERT_EQ(again->dataSource()->modelArray().size(), 1u);
    EXPECT_EQ(again->titleFont().fontName(), "PingFangSC-Regular");
    EXPECT_EQ(again->titleFont().pointSize(), 19);
}

TEST_F(BaseScreenTest, SelfDrawnBarStyles)
{
    auto bar = XQNavgationBar::create();
    // The touch area is 40 points wider than the button that is drawn.
    EXPECT_EQ(bar->backButton()->enlargedRect().width(), bar->backButton()->bounds().width() + 40);
    EXPECT_EQ(bar->titleLabel()->superview(), bar->bgView());
    EXPECT_DOUBLE_EQ(bar->titleLabel()->center().y, 42);
    EXPECT_DOUBLE_EQ(bar->backButton()->frame().x(), 15);
    bar->setBarStyle(XQBarStyle::light);
    EXPECT_EQ(bar->bgView()->blurTintColor(), kit::Color::whiteColor());
    EXPECT_EQ(bar->titleLabel()->textColor(), XQTheme::black);
    EXPECT_EQ(bar->backButton()->tintColor(), XQTheme::black);
    // A style given by its bare number gets the dark colours, except that the back button is
    // tinted grey and not white like the title.
    bar->setBarStyle(static_cast<XQBarStyle>(3));
    EXPECT_EQ(bar->bgView()->blurTintColor(), XQTheme::black);
    EXPECT_EQ(bar->titleLabel()->textColor(), kit::Color::whiteColor());
    EXPECT_EQ(bar->backButton()->tintColor(), XQTheme::backGray);
}

} // namespace
