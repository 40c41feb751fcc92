/*
 * Moves the bars by the change in scroll offset since the last callback and animates them back
 * when the list moves up. One object per screen sits in a table and holds the last offsets, the
 * animation flags and the strip. The navigation and the bottom bar each have their own last
 * offset, so both can be driven from the same callback without using up each other's movement.
 */
#include "ui/RZAutoHideNav.h"

#include <algorithm>
#include <map>

#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"

namespace {

constexpr double kShownY = 20;
constexpr double kHiddenY = -44;
// The bar travels 64 points from 20 to -44, and the strip appears once it has gone 44 of them: 20
// - 44 = -24.
constexpr double kStripThreshold = -24;
constexpr double kSettleLimit = 44;

// The table owns the values but only watches the screen, so an entry does not keep its screen
// alive.
struct Attached {
    std::weak_ptr<kit::ViewController> screen;
    std::unique_ptr<RZAutoHideNav> values;
};

std::map<const kit::ViewController*, Attached>& attached()
{
    static std::map<const kit::ViewController*, Attached> table;
    return table;
}

void setY(kit::View& view, double y)
{
    auto frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

double screenHeight()
{
    return kit::Screen::mainScreen().bounds().height();
}

// Past the end of the content (the bounce below the last row).
bool pastTheEnd(kit::ScrollView& scroll)
{
    // With content shorter than the view the right side is negative, so each offset above 0 counts
    // as past the end and the bars stay where they are.
    return scroll.contentOffset().y > scroll.contentSize().height - scroll.frame().height();
}

} // namespace

RZAutoHideNav& RZAutoHideNav::of(const std::shared_ptr<kit::ViewController>& screen)
{
    auto& table = attached();
    // Dropping dead entries before the lookup keeps a new screen at a reused address from
    // inheriting old values. A reference from an earlier call ends here if its screen has gone.
    for (auto it = table.begin(); it != table.end();) {
        if (it->second.screen.expired())
            it = table.erase(it);
        else
            ++it;
    }
    auto& entry = table[screen.get()];
    if (!entry.values) {
        entry.screen = screen;
        entry.values = std::make_unique<RZAutoHideNav>(screen);
    }
    return *entry.values;
}

RZAutoHideNav::RZAutoHideNav(std::weak_ptr<kit::ViewController> screen) : screen_(std::move(screen)) {}

std::shared_ptr<kit::View> RZAutoHideNav::statusBarBackgroundView()
{
    if (!statusBarBackgroundView_) {
        statusBarBackgroundView_ = kit::View::create({0, 0, kit::Screen::mainScreen().bounds().width(), 20});
        statusBarBackgroundView_->setBackgroundColor(kit::Color::fromHex(0xB42126));
        statusBarBackgroundView_->setAlpha(0.9);
    }
    return statusBarBackgroundView_;
}

std::shared_ptr<kit::View> RZAutoHideNav::navigationBar() const
{
    auto screen = screen_.lock();
    auto nav = screen ? screen->navigationController() : nullptr;
    return nav ? std::static_pointer_cast<kit::View>(nav->navigationBar()) : nullptr;
}

void RZAutoHideNav::addStrip()
{
    auto screen = screen_.lock();
    auto strip = statusBarBackgroundView();
    // Scrolling calls this again and again; the check keeps the strip from being added each time.
    if (screen && strip->superview() != screen->view())
        screen->view()->addSubview(strip);
}

void RZAutoHideNav::removeStrip()
{
    if (statusBarBackgroundView_ && statusBarBackgroundView_->superview())
        statusBarBackgroundView_->removeFromSuperview();
}

void RZAutoHideNav::animateBar(const std::shared_ptr<kit::View>& bar, double y, double duration,
                               std::function<void()> done)
{
    kit::ViewAnimation::animateWithDuration(
        duration, [bar, y] { setY(*bar, y); },
        [done = std::move(done)](bool) {
            if (done)
                done();
        });
}

void RZAutoHideNav::autoHideNav(kit::ScrollView& scroll)
{
    auto bar = navigationBar();
    if (!bar)
        return;
    const double y = scroll.contentOffset().y;
    std::weak_ptr<kit::ViewController> screen = screen_;
    if (y <= 0) {
        // The flag keeps the many callbacks of a bounce at the top from starting the animation
        // anew.
        if (bar->frame().y() != kShownY && !animationDisplayNav_) {
            animationDisplayNav_ = true;
            animateBar(bar, kShownY, 0.3, [this, screen] {
                // The lambda holds a bare this. The table keeps the values while the screen lives,
                // so a screen that still locks means the object made by of() is still there.
                if (!screen.lock())
                    return;
                animationDisplayNav_ = false;
                removeStrip();
            });
        }
        return;
    }
    // Returning before lastOffsetY_ is stored keeps the bounce out of the next delta; the spring
    // back would otherwise look like scrolling up and bring the bar back.
    if (pastTheEnd(scroll))
        return;
    const double delta = y - lastOffsetY_;
    if (delta >= 0) {
        // With the bar at 20, scrolling from 100 to 130 moves it to -10 without the strip; 20 more
        // moves it to -30, which is past -24, and the strip comes. The clamp stops a fast scroll
        // at -44.
        const double newY = std::clamp(bar->frame().y() - delta, kHiddenY, kShownY);
        setY(*bar, newY);
        if (newY <= kStripThreshold)
            addStrip();
        else
            removeStrip();
    } else if (!scroll.isTracking() && !animationExecuting_) {
        // Reached only when the finger is off and the list still moves up; with the finger down
        // the bar stays, but the offset is stored all the same.
        animationExecuting_ = true;
        animateBar(bar, kShownY, 0.4, [this, screen] {
            if (!screen.lock())
                return;
            animationExecuting_ = false;
            removeStrip();
        });
    }
    lastOffsetY_ = static_cast<float>(y);
}

void RZAutoHideNav::autoHideNavWhenEndDecelerating(kit::ScrollView& scroll)
{
    auto bar = navigationBar();
    if (!bar || bar->frame().y() == kShownY)
        return;
    const double y = scroll.contentOffset().y;
    // A partly hidden bar comes back at an offset of 30 and hides at 44, as the limit itself is
    // excluded.
    if (y > 0 && y < kSettleLimit)
        displayNavWhthAnimation();
    else
        hideNavWithAnimation();
}

void RZAutoHideNav::hideNavWithAnimation()
{
    auto bar = navigationBar();
    if (!bar || bar->frame().y() == kHiddenY)
        return;
    animateBar(bar, kHiddenY, 0.3);
    addStrip();
}

void RZAutoHideNav::displayNavWhthAnimation()
{
    auto bar = navigationBar();
    if (!bar || bar->frame().y() == kShownY)
        return;
    animateBar(bar, kShownY, 0.3);
    // The strip goes as the slide begins, while autoHideNav removes it when its animation ends.
    removeStrip();
}

void RZAutoHideNav::autoHideBottomBar(const std::shared_ptr<kit::View>& bar, kit::ScrollView& scroll)
{
    if (!bar)
        return;
    // The bottom bar hides downwards, so the delta is added. On a 667 point screen a 49 point bar
    // moves between 618 and 667, and a delta of 30 takes it from 618 to 648.
    const double shown = screenHeight() - bar->frame().height();
    const double hidden = screenHeight();
    const double y = scroll.contentOffset().y;
    if (y <= 0) {
        if (bar->frame().y() != shown)
            animateBar(bar, shown, 0.3);
        return;
    }
    if (pastTheEnd(scroll))
        return;
    const double delta = y - lastOffsetYForBottomBar_;
    if (delta >= 0)
        setY(*bar, std::clamp(bar->frame().y() + delta, shown, hidden));
    else if (!scroll.isTracking() && bar->frame().y() != shown)
        animateBar(bar, shown, 0.4);
    lastOffsetYForBottomBar_ = static_cast<float>(y);
}

void RZAutoHideNav::autoHideBottomBarWhenEndDecelerating(const std::shared_ptr<kit::View>& bar, kit::ScrollView& scroll)
{
    if (!bar)
        return;
    const double shown = screenHeight() - bar->frame().height();
    if (bar->frame().y() == shown)
        return;
    const double y = scroll.contentOffset().y;
    animateBar(bar, y > 0 && y < kSettleLimit ? shown : screenHeight(), 0.3);
}
