/*
 * Drives four widgets, a paged screen container, a helper that hides bars on scrolling, a shared
 * busy indicator and a view that lets touches through, and reads back frames, superviews and
 * flags. Input is a scroll offset set by hand, a simulated drag or a hit-test point. The steps
 * inside a test build on each other: in the bar test each call starts from the bar position and
 * last offset that the step before left, so steps cannot be reordered or dropped on their own.
 * Animated results are read only after advance() or settle() has let time pass.
 */
#include <memory>
#include <string>
#include <vector>

#include "UiBaseFixture.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "ui/RZAutoHideNav.h"
#include "ui/TQTransView.h"
#include "ui/XQIndicator.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

namespace {

class PageScreen : public XQViewController {};

// Keeps the forwarded scroll callbacks by name in order of arrival. The test reads only the first
// and last entry, so it does not depend on how many "scroll" events an animation produces.
class ScrollRecorder : public XQMutliViewControllerDelegate {
public:
    std::vector<std::string> events;
    void scrollViewDidScroll(kit::ScrollView&) override { events.push_back("scroll"); }
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override { events.push_back("endAnimation"); }
    void scrollViewDidEndDecelerating(kit::ScrollView&) override { events.push_back("endDecelerating"); }
};

class BaseWidgetsTest : public UiBaseTest {
protected:
    // Read from the screen so that page positions are expressed in widths and not in a fixed
    // number.
    double screenWidth() const { return kit::Screen::mainScreen().bounds().width(); }
};

// The paged child-screen container keeps one live page and pictures of its neighbours.
TEST_F(BaseWidgetsTest, MultiScreenContainerShowsOnePageAndPicturesOfItsNeighbours)
{
    std::vector<std::shared_ptr<XQViewController>> pages = {kit::create<PageScreen>(), kit::create<PageScreen>(),
                                                            kit::create<PageScreen>()};
    auto container = XQMutliViewController::makeWithViewControllers(pages);
    auto recorder = std::make_shared<ScrollRecorder>();
    container->setDelegate(recorder);
    show(container);
    const double W = screenWidth();
    auto scroll = container->scrollView();
    EXPECT_EQ(container->view(), scroll);
    EXPECT_EQ(container->controllerCount(), 3u);
    // Pages lie side by side, page i starting at i * W, so three pages need 3 * W.
    EXPECT_EQ(scroll->contentSize().width, 3 * W);
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_EQ(pages[0]->view()->superview(), scroll);
    EXPECT_EQ(pages[1]->view()->superview(), nullptr);
    // -2 * W is where a picture without a neighbour is parked: left of the content, which starts
    // at 0, so scrolling cannot bring it into view.
    EXPECT_EQ(container->leftImage()->frame().x(), -2 * W) << "no left picture on page 0";
    EXPECT_EQ(container->rightImage()->frame().x(), W);
    EXPECT_NE(container->rightImage()->image(), nullptr);

    // The embedding screen changes page by scrolling, animated; the page shows when it ends.
    scroll->setContentOffset({2 * W, 0}, true);
    advance(1.0);
    EXPECT_EQ(container->currentPage(), 2);
    EXPECT_EQ(pages[0]->view()->superview(), nullptr);
    EXPECT_EQ(pages[2]->view()->superview(), scroll);
    EXPECT_EQ(pages[2]->view()->frame().x(), 2 * W);
    // Page 2's left neighbour is page 1, so its picture takes that page's place at 1 * W, although
    // the scroll jumped there straight from page 0.
    EXPECT_EQ(container->leftImage()->frame().x(), W);
    EXPECT_EQ(container->rightImage()->frame().x(), -2 * W) << "no right picture on the last page";
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front(), "scroll");
    // A scroll started by code closes with "endAnimation"; the drag further down closes with
    // "endDecelerating". The container has to take the new page on both paths.
    EXPECT_EQ(recorder->events.back(), "endAnimation");

    // Showing the current page again keeps exactly one live page; an index outside is ignored.
    container->refreshPage(2);
    // The valid indexes are 0 to 2, so 7 must leave page 2 current and attached.
    container->refreshPage(7);
    EXPECT_EQ(container->currentPage(), 2);
    int live = 0;
    for (const auto& page : pages)
        live += page->view()->superview() == scroll ? 1 : 0;
    EXPECT_EQ(live, 1);

    // A drag settles on a page boundary before the page is taken.
    kit::testing::drag(window_, {100, 300}, {300, 300}, 0.3);
    advance(3.0);
    // The finger went 200 points to the right, so the offset fell from 2 * W and paging carried it
    // on to exactly W, the start of page 1.
    EXPECT_EQ(scroll->contentOffset().x, W);
    EXPECT_EQ(container->currentPage(), 1);
    EXPECT_EQ(recorder->events.back(), "endDecelerating");

    auto single = XQMutliViewController::makeWithViewControllers({kit::create<PageScreen>()});
    // Loading the view is enough to lay out the pages; this container is never shown in a window.
    single->loadViewIfNeeded();
    EXPECT_EQ(single->scrollView()->contentSize().width, W);
    EXPECT_EQ(single->leftImage()->frame().x(), -2 * W);
    EXPECT_EQ(single->rightImage()->frame().x(), -2 * W);
}

// Follows one navigation bar between its resting y of 20 and its hidden y of -44, then a bottom
// bar between H - 49 and H. The scroll view is never added to a window; the test sets its offset
// and hands it to the helper, as a scroll callback would.
TEST_F(BaseWidgetsTest, BarsHideWhileScrollingDownAndComeBack)
{
    auto screen = kit::create<PageScreen>();
    auto nav = kit::NavigationController::makeWithRootViewController(screen);
    show(nav);
    auto bar = nav->navigationBar();
    // Bound by reference, so the reads below see the values that the calls change.
    auto& hide = RZAutoHideNav::of(screen);
    EXPECT_EQ(&RZAutoHideNav::of(screen), &hide) << "one set of values per screen";
    // The local frame is a copy: only y changes in it, and nothing moves until setFrame() writes
    // it back.
    auto setBarY = [&](double y) {
        auto frame = bar->frame();
        frame.origin.y = y;
        bar->setFrame(frame);
    };
    setBarY(20);

    auto scroll = kit::ScrollView::create({0, 0, 375, 667});
    scroll->setContentSize({375, 3000});
    auto strip = hide.statusBarBackgroundView();
    EXPECT_EQ(strip->frame(), (kit::Rect{0, 0, screenWidth(), 20}));
    EXPECT_EQ(strip->backgroundColor(), kit::Color::fromHex(0xB42126));

    // Down by 30: the bar follows.
    scroll->setContentOffset({0, 30});
    hide.autoHideNav(*scroll);
    // The bar moves by as much as the offset: 20 - 30 = -10.
    EXPECT_EQ(bar->frame().y(), -10);
    EXPECT_EQ(strip->superview(), nullptr);
    // Down by more than 64 in one step: straight to -44, and the strip covers the status bar.
    scroll->setContentOffset({0, 200});
    hide.autoHideNav(*scroll);
    // From 30 to 200 is 170 points, but the bar stops 64 above its resting place: 20 - 64 = -44.
    EXPECT_EQ(bar->frame().y(), -44);
    EXPECT_EQ(strip->superview(), screen->view());
    EXPECT_FLOAT_EQ(hide.lastOffsetY(), 200);
    // A bounce below the end moves nothing and keeps the last offset.
    scroll->setContentOffset({0, 2900});
    // The content is 3000 high and the view 667, so the largest regular offset is 2333 and 2900
    // counts as a bounce.
    hide.autoHideNav(*scroll);
    EXPECT_EQ(bar->frame().y(), -44);
    EXPECT_FLOAT_EQ(hide.lastOffsetY(), 200);
    // Back up without a finger: the bar comes back in 0.4 s.
    scroll->setContentOffset({0, 150});
    // 150 lies below the kept offset of 200, so this is a move up.
    hide.autoHideNav(*scroll);
    EXPECT_TRUE(hide.animationExecuting());
    settle();
    EXPECT_EQ(bar->frame().y(), 20);
    EXPECT_FALSE(hide.animationExecuting());
    EXPECT_EQ(strip->superview(), nullptr);

    // Settling: stopping between 0 and 44 shows the bar, further down hides it.
    setBarY(0);
    scroll->setContentOffset({0, 30});
    // The bar starts at 0, between its two resting places, so either outcome shows as a movement.
    // An offset of 30 brings it to 20; with 300 below it goes to -44.
    hide.autoHideNavWhenEndDecelerating(*scroll);
    settle();
    EXPECT_EQ(bar->frame().y(), 20);
    setBarY(0);
    scroll->setContentOffset({0, 300});
    hide.autoHideNavWhenEndDecelerating(*scroll);
    settle();
    EXPECT_EQ(bar->frame().y(), -44);
    EXPECT_EQ(strip->superview(), screen->view());
    // At the top the bar is shown again.
    scroll->setContentOffset({0, 0});
    // The step before left the bar at -44 with the strip attached, so this call has both to undo.
    hide.autoHideNav(*scroll);
    EXPECT_TRUE(hide.animationDisplayNav());
    settle();
    EXPECT_EQ(bar->frame().y(), 20);
    EXPECT_EQ(strip->superview(), nullptr);

    // A bottom bar of 49 points.
    const double H = kit::Screen::mainScreen().bounds().height();
    auto bottom = kit::View::create({0, H - 49, 375, 49});
    // The bottom bar is measured from a last offset of its own; with 0 here the next step is
    // exactly 20 points down, from H - 49 to H - 29.
    hide.setLastOffsetYForBottomBar(0);
    scroll->setContentOffset({0, 20});
    hide.autoHideBottomBar(bottom, *scroll);
    EXPECT_EQ(bottom->frame().y(), H - 29);
    scroll->setContentOffset({0, 400});
    hide.autoHideBottomBar(bottom, *scroll);
    // Another 380 points would put the bar at H + 351; it stops at H, where its top edge meets the
    // bottom of the screen.
    EXPECT_EQ(bottom->frame().y(), H) << "no further than out of sight";
    scroll->setContentOffset({0, 300});
    hide.autoHideBottomBar(bottom, *scroll);
    settle();
    EXPECT_EQ(bottom->frame().y(), H - 49);
    scroll->setContentOffset({0, 500});
    hide.autoHideBottomBar(bottom, *scroll);
    hide.autoHideBottomBarWhenEndDecelerating(bottom, *scroll);
    settle();
    EXPECT_EQ(bottom->frame().y(), H);
}

// The indicator is one shared object, so its state outlives a test. The first checks need it
// detached, and the hide at the end leaves it that way again.
TEST_F(BaseWidgetsTest, OneIndicatorMovesBetweenViews)
{
    auto indicator = XQIndicator::sharedInstance();
    EXPECT_EQ(XQIndicator::sharedInstance(), indicator);
    EXPECT_EQ(indicator->animationArray().size(), 25u);
    auto first = kit::View::create({0, 0, 200, 100});
    auto second = kit::View::create({0, 0, 300, 300});
    // An earlier subview, so that the order of the subviews can show the indicator lying on top.
    second->addSubview(kit::View::create({0, 0, 10, 10}));

    indicator->hideInView(first); // not shown: nothing changes
    EXPECT_EQ(indicator->containerView()->superview(), nullptr);

    indicator->showInView(first);
    EXPECT_EQ(indicator->containerView()->superview(), first);
    // The middle of a 200 by 100 view is (100, 50).
    EXPECT_EQ(indicator->indicator()->center(), (kit::Point{100, 50}));
    EXPECT_TRUE(indicator->indicator()->isAnimating());
    EXPECT_TRUE(indicator->isRotate());
    EXPECT_EQ(indicator->indicator()->animationImages().size(), 25u);

    // Moved without a hide in between: showing it in the second view has to take it out of the
    // first.
    indicator->showInView(second, kit::Color::fromHex(0xFF4455));
    EXPECT_EQ(indicator->containerView()->superview(), second);
    EXPECT_TRUE(first->subviews().empty()) << "there is only one indicator";
    EXPECT_EQ(second->subviews().back(), indicator->containerView()) << "above the other subviews";
    EXPECT_EQ(indicator->indicator()->center(), (kit::Point{150, 150}));
    indicator->showInView(second);
    // The small view and the indicator's container make 2; a repeated show in the same view must
    // not add a third.
    EXPECT_EQ(second->subviews().size(), 2u);
    advance(5); // the turn goes on

    // With no view named, the indicator is hidden wherever it is, here in the second view.
    indicator->hideInView(nullptr);
    EXPECT_EQ(indicator->containerView()->superview(), nullptr);
    EXPECT_FALSE(indicator->indicator()->isAnimating());
    EXPECT_FALSE(indicator->isRotate());
    settle();
}

class KeepLeftHalf : public TQTransViewDelegate {
public:
    // The answer has three states: true keeps the touch, false lets it through, and an empty
    // optional means no answer, which the test expects to act like having no delegate.
    std::optional<bool> touchWithEvent(kit::Point point, const kit::Event*) override { return point.x < 50; }
};

// The child lies wholly in the right half, x from 60 to 80, where KeepLeftHalf answers false. That
// it is still hit at (70, 70) shows that the delegate decides about the view's own empty area and
// not about its subviews.
TEST_F(BaseWidgetsTest, PassThroughViewAsksItsDelegate)
{
    auto view = kit::create<TQTransView>(kit::Rect{0, 0, 100, 100});
    auto child = kit::View::create({60, 60, 20, 20});
    view->addSubview(child);
    EXPECT_EQ(view->hitTest({10, 10}), nullptr) << "without a delegate the empty area lets touches through";
    EXPECT_EQ(view->hitTest({70, 70}), child);
    auto silent = std::make_shared<TQTransViewDelegate>();
    view->setDelegate(silent);
    EXPECT_EQ(view->hitTest({10, 10}), nullptr) << "a delegate that does not answer";
    auto keeper = std::make_shared<KeepLeftHalf>();
    view->setDelegate(keeper);
    EXPECT_EQ(view->hitTest({10, 10}), view);
    EXPECT_EQ(view->hitTest({90, 10}), nullptr);
    EXPECT_EQ(view->hitTest({70, 70}), child);
    EXPECT_EQ(view->hitTest({200, 10}), nullptr);
}

} // namespace
