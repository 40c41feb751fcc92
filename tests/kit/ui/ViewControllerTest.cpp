#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/RunLoop.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

using namespace kit;
using Log = std::vector<std::string>;

// Writes every appearance callback as "name:callback".
class Screen1 : public ViewController {
public:
    Screen1(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log))
    {
        setTitle(name_);
    }
    void viewDidLoad() override { log_->push_back(name_ + ":load"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ":willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ":didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ":willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ":didDisappear"); }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

class ContainersTest : public kit::testing::VirtualClockTest {
public:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        log = std::make_shared<Log>();
        a = make("A");
        b = make("B");
        c = make("C");
        navA = NavigationController::makeWithRootViewController(a);
        navB = NavigationController::makeWithRootViewController(b);
        tabs = kit::create<TabBarController>();
        tabs->setViewControllers({navA, navB});
        window = Window::create();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        runUntilIdle();
    }
    void TearDown() override
    {
        window->setHidden(true);
        // A presentation still running here would never end (its animation goes with the run
        // loop's timers) and would refuse the next test's.
        EXPECT_FALSE(isPresentationInProgress()) << "a presentation or dismissal still runs at the end of the test";
        resetPresentationsForTesting();
        VirtualClockTest::TearDown();
    }
    std::shared_ptr<Screen1> make(const std::string& name) { return kit::create<Screen1>(name, log); }
    Log take()
    {
        Log out = *log;
        log->clear();
        return out;
    }

    std::shared_ptr<Log> log;
    std::shared_ptr<Screen1> a, b, c;
    std::shared_ptr<NavigationController> navA, navB;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Window> window;
};

TEST_F(ContainersTest, AppearanceOrderForEachTransition)
{
    EXPECT_EQ(take(), (Log{"A:load", "A:willAppear", "A:didAppear"}));

    struct Case {
        const char* name;
        std::function<void(ContainersTest&)> act;
        Log expected;
    } cases[] = {
        {"push",
         [](ContainersTest& t) { t.navA->pushViewController(t.c, true); },
         {"C:load", "A:willDisappear", "C:willAppear", "A:didDisappear", "C:didAppear"}},
        {"pop",
         [](ContainersTest& t) { t.navA->popViewControllerAnimated(true); },
         {"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}},
        {"tab switch",
         [](ContainersTest& t) { t.tabs->setSelectedIndex(1); },
         {"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear", "B:didAppear"}},
        {"present",
         [](ContainersTest& t) { t.b->presentViewController(t.c, true); },
         {"B:willDisappear", "C:willAppear", "B:didDisappear", "C:didAppear"}},
        {"dismiss",
         [](ContainersTest& t) { t.c->dismissViewController(true); },
         {"C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear"}},
        {"tab back",
         [](ContainersTest& t) { t.tabs->setSelectedIndex(0); },
         {"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}},
    };
    for (auto& cs : cases) {
        cs.act(*this);
        kit::testing::settleAnimations();
        EXPECT_EQ(take(), cs.expected) << cs.name;
    }
    EXPECT_EQ(tabs->selectedViewController(), navA);
    EXPECT_EQ(navA->topViewController(), a);
    EXPECT_FALSE(b->presentedViewController());
}

// The navigation controller a screen found as it went.
class Leaving : public ViewController {
public:
    std::shared_ptr<NavigationController> atWillDisappear, atDidDisappear;
    void viewWillDisappear(bool) override { atWillDisappear = navigationController(); }
    void viewDidDisappear(bool) override { atDidDisappear = navigationController(); }
};

// A popped screen still reaches the navigation it leaves while it disappears (a screen that hid the
// bar shows it again there), and no longer once it has gone; popped on its own or with the rest.
TEST_F(ContainersTest, APoppedScreenReachesItsNavigationUntilItHasGone)
{
    for (bool toRoot : {false, true}) {
        SCOPED_TRACE(toRoot);
        auto leaving = kit::create<Leaving>();
        navA->pushViewController(c, false);
        navA->pushViewController(leaving, false);
        kit::testing::settleAnimations();
        if (toRoot)
            navA->popToRootViewControllerAnimated(true);
        else
            navA->popViewControllerAnimated(true);
        kit::testing::settleAnimations();
        EXPECT_EQ(leaving->atWillDisappear, navA);
        EXPECT_EQ(leaving->navigationController(), nullptr);
        EXPECT_EQ(c->navigationController(), toRoot ? nullptr : navA);
        navA->popToRootViewControllerAnimated(false);
        kit::testing::settleAnimations();
    }
}

// A screen inside a navigation controller (or the navigation controller itself) shows a new one by
// pushing it; a screen outside any presents it.
TEST_F(ContainersTest, ShowPushesInANavigationControllerAndPresentsOutsideOne)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>(ContainersTest&)> shower;
        std::shared_ptr<NavigationController> pushedOn; // null: presented by the shower
    };
    const std::vector<Case> cases = {
        {"inside", [](ContainersTest& t) { return std::static_pointer_cast<ViewController>(t.a); }, navA},
        {"the navigation controller",
         [](ContainersTest& t) { return std::static_pointer_cast<ViewController>(t.navA); }, navA},
        {"outside", [](ContainersTest& t) { return std::static_pointer_cast<ViewController>(t.tabs); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shower = c.shower(*this);
        auto shown = make("Shown");
        shower->showViewController(shown);
        kit::testing::settleAnimations();
        if (c.pushedOn) {
            EXPECT_EQ(c.pushedOn->topViewController(), shown);
            c.pushedOn->popViewControllerAnimated(false);
        } else {
            EXPECT_EQ(shower->presentedViewController(), shown);
            shower->dismissViewController(false);
        }
        kit::testing::settleAnimations();
    }
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_EQ(navA->topViewController(), a);
    a->showViewController(nullptr); // nothing to show
    EXPECT_EQ(navA->topViewController(), a);
}

// A narrow title view is centred on the bar; one as wide as the bar or wider (a strip of pages that
// scrolls) is narrowed to the bar's room inside its margins.
TEST_F(ContainersTest, TitleViewsAreCentredAndNarrowedToTheBarsRoom)
{
    const double w = navA->navigationBar()->bounds().width();
    const double inset = NavigationBar::edgeMargin() + NavigationBar::interItemSpacing;
    struct Case {
        double width;
        double x;
        double shownWidth;
    };
    for (const Case& c : {Case{100, (w - 100) / 2, 100}, Case{w, inset, w - 2 * inset}, Case{3 * w, inset, w - 2 * inset}}) {
        auto title = View::create({7, 2, c.width, 44});
        a->navigationItem().setTitleView(title);
        navA->navigationBar()->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(title->frame().x(), c.x) << c.width;
        EXPECT_DOUBLE_EQ(title->frame().width(), c.shownWidth) << c.width;
    }
}

// The title view never runs under the bar's items: centred on the bar when that leaves it clear of
// them by the spacing between items, else moved sideways into the free space, and narrowed only when
// wider than that space. Items are custom views; a negative fixed space moves the right ones out.
TEST(NavigationBarTitleLayout, TitleViewStaysClearOfTheItems)
{
    struct Case {
        double bar;   // bar (and screen) width
        double left;  // width of the left custom item, 0 for none
        double space; // fixed space before the right item
        double right; // width of the right custom item, 0 for none
        double title; // title view width
        double x;     // expected frame
        double width;
    };
    const Case cases[] = {
        // The trends home at 320 with "创建话题": 46..54 | 54..241 | 241..249, too narrow: fills it.
        {320, 30, -5, 60, 200, 54, 187},
        // The same items at 375 and 414 leave room: centred, as before.
        {375, 30, -5, 60, 200, 87.5, 200},
        {414, 30, -5, 60, 200, 107, 200},
        // The camera item (44 after -15) at 320: centred 60..260 is clear of 267.
        {320, 30, -15, 44, 200, 60, 200},
        // Centred it would reach 245, over the right item's gap (236): moved left, full width.
        {320, 30, 0, 60, 170, 66, 170},
        // A wide left item (ending at 136): moved right to 144, full width.
        {375, 120, 0, 0, 200, 144, 200},
        {414, 150, 0, 44, 160, 178, 160},
        // No items: centred.
        {320, 0, 0, 0, 100, 110, 100},
        // Title views as wide as the bar or a strip of three pages (the detail pages' author bars):
        // narrowed between a back item and a right item, never over them.
        {320, 30, 0, 44, 320, 54, 198},
        {375, 30, 0, 44, 375, 54, 253},
        {414, 30, 0, 44, 1242, 58, 284},
    };
    for (const Case& c : cases) {
        Screen::configureMain({c.bar, 667}, 2);
        NavigationItem item; // outlives the bar that shows it
        auto bar = kit::create<NavigationBar>(Rect{0, 0, c.bar, NavigationBar::height});
        if (c.left > 0)
            item.setLeftBarButtonItem(BarButtonItem::makeWithCustomView(View::create({0, 0, c.left, 30})));
        std::vector<std::shared_ptr<BarButtonItem>> right;
        if (c.space != 0)
            right.push_back(BarButtonItem::fixedSpace(c.space));
        if (c.right > 0)
            right.push_back(BarButtonItem::makeWithCustomView(View::create({0, 0, c.right, 30})));
        item.setRightBarButtonItems(right);
        auto title = View::create({0, 0, c.title, 44});
        item.setTitleView(title);
        bar->showItems(&item, nullptr);
        bar->layoutIfNeeded();
        std::string label = std::to_string(c.bar) + " left " + std::to_string(c.left) + " right " +
                            std::to_string(c.right) + " title " + std::to_string(c.title);
        EXPECT_DOUBLE_EQ(title->frame().x(), c.x) << label;
        EXPECT_DOUBLE_EQ(title->frame().width(), c.width) << label;
        for (const auto& v : bar->leftItemViews())
            EXPECT_LE(v->frame().maxX() + NavigationBar::interItemSpacing, title->frame().x()) << label;
        auto rightViews = bar->rightItemViews();
        ASSERT_EQ(rightViews.size(), right.size());
        for (size_t i = 0; i < right.size(); ++i) {
            if (!right[i]->isSpace())
                EXPECT_GE(rightViews[i]->frame().x() - NavigationBar::interItemSpacing, title->frame().maxX()) << label;
        }

        // A title text is placed the same way: moved clear of a wide left item, not narrowed.
        item.setTitleView(nullptr);
        item.setTitle("标题");
        item.setLeftBarButtonItem(BarButtonItem::makeWithCustomView(View::create({0, 0, c.bar / 2, 30})));
        bar->layoutIfNeeded();
        Rect text = bar->titleLabel()->frame();
        double lo = NavigationBar::edgeMargin() + c.bar / 2 + NavigationBar::interItemSpacing;
        EXPECT_NEAR(text.x(), lo, 0.5) << label;
        EXPECT_DOUBLE_EQ(text.width(), std::ceil(bar->titleLabel()->intrinsicContentSize().width)) << label;
    }
    Screen::configureMain(Screen::Preset::standard);
}

// A title view the bar narrowed takes its own width back when the room returns (the trends home at
// 320 going from "创建话题" back to the camera), and a width its owner sets later is the new one.
TEST(NavigationBarTitleLayout, ANarrowedTitleViewWidensAgain)
{
    for (double w : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(w);
        Screen::configureMain({w, 667}, 2);
        NavigationItem item;
        auto bar = kit::create<NavigationBar>(Rect{0, 0, w, NavigationBar::height});
        item.setLeftBarButtonItem(BarButtonItem::makeWithCustomView(View::create({0, 0, 30, 30})));
        auto narrowRight = [&] { item.setRightBarButtonItems({BarButtonItem::makeWithCustomView(View::create({0, 0, 44, 30}))}); };
        narrowRight();
        auto title = View::create({0, 0, 180, 44});
        item.setTitleView(title);
        bar->showItems(&item, nullptr);
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(title->frame().width(), 180);

        // A right item wider than the room leaves: narrowed into it.
        const double wide = w - 2 * NavigationBar::edgeMargin() - 30 - 2 * NavigationBar::interItemSpacing - 150;
        item.setRightBarButtonItems({BarButtonItem::makeWithCustomView(View::create({0, 0, wide, 30}))});
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(title->frame().width(), 150);
        narrowRight();
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(title->frame().width(), 180) << "the room came back";

        // The owner's own new width counts from then on, narrowed as any other.
        title->setFrame({0, 0, 120, 44});
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(title->frame().width(), 120);
        title->setFrame({0, 0, 2 * w, 44});
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        EXPECT_LT(title->frame().maxX(), bar->rightItemViews()[0]->frame().x());
        EXPECT_GT(title->frame().x(), bar->leftItemViews()[0]->frame().maxX());
    }
    Screen::configureMain(Screen::Preset::standard);
}

TEST_F(ContainersTest, PushShowsTheNewScreenOnlyAfterTheAnimation)
{
    take();
    bool completed = false;
    navA->pushViewController(c, true, [&] { completed = true; });
    EXPECT_EQ(navA->topViewController(), c); // the stack changes at once
    runUntilIdle();
    EXPECT_TRUE(navA->isTransitioning());
    EXPECT_TRUE(c->transitionCoordinator());
    advance(NavigationController::transitionDuration / 2);
    EXPECT_FALSE(completed);
    advance(NavigationController::transitionDuration);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(c->transitionCoordinator());
    EXPECT_EQ(c->view()->superview(), navA->view());
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(navA->navigationBar()->titleLabel()->text(), "C");
    ASSERT_TRUE(navA->navigationBar()->backButton());
}

TEST_F(ContainersTest, InteractivePopCancelledAndCompleted)
{
    navA->pushViewController(c, false);
    runUntilIdle();
    navA->setNavigationBarHidden(false);
    take();
    bool cancelledSeen = false;
    int completions = 0;
    auto watch = [&] {
        if (auto co = c->transitionCoordinator())
            co->animateAlongsideTransition(nullptr, [&](const TransitionCoordinatorContext& ctx) {
                cancelledSeen = ctx.isCancelled();
                ++completions;
            });
    };

    // A short, slow swipe: cancelled, the top appears again and the bar shows it again.
    kit::testing::Finger f(window, {3, 300});
    advance(0.05);
    f.moveTo({40, 300});
    watch();
    advance(0.05);
    f.moveTo({80, 300});
    EXPECT_EQ(navA->navigationBar()->titleLabel()->text(), "A");
    advance(0.3);
    f.moveTo({82, 300});
    advance(0.2);
    f.lift();
    kit::testing::settleAnimations();
    EXPECT_EQ(take(), (Log{"C:willDisappear", "A:willAppear", "A:willDisappear", "A:didDisappear", "C:willAppear",
                           "C:didAppear"}));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(cancelledSeen);
    EXPECT_EQ(navA->topViewController(), c);
    EXPECT_EQ(navA->viewControllers().size(), 2u);
    EXPECT_EQ(navA->navigationBar()->titleLabel()->text(), "C");
    EXPECT_DOUBLE_EQ(c->view()->frame().x(), 0);

    // A long swipe past the middle: completed.
    kit::testing::edgeSwipe(window, 300, 300, 0.3);
    kit::testing::settleAnimations();
    EXPECT_EQ(take(), (Log{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
    EXPECT_EQ(navA->topViewController(), a);
    EXPECT_EQ(navA->navigationBar()->titleLabel()->text(), "A");

    // On the root the swipe does nothing.
    kit::testing::edgeSwipe(window, 300, 300, 0.3);
    kit::testing::settleAnimations();
    EXPECT_TRUE(take().empty());
}

TEST_F(ContainersTest, WindowsStackAndHandBackKeyStatus)
{
    auto alert = Window::create();
    alert->makeKeyAndVisible();
    EXPECT_TRUE(alert->isKeyWindow());
    EXPECT_EQ(Window::visibleWindows().back(), alert);
    alert->setHidden(true);
    EXPECT_TRUE(window->isKeyWindow());
    take();
    window->setHidden(true);
    EXPECT_EQ(take(), (Log{"A:willDisappear", "A:didDisappear"}));
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"A:willAppear", "A:didAppear"}));
}

} // namespace
