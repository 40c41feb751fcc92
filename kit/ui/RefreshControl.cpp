/*
 * Turns a scroll view's pull distance into a refresh cycle. The owner forwards scroll events: each
 * one updates visibility and asks for a redraw, and the end of a drag may start refreshing.
 * Refreshing widens the list's top inset by the control's height, and ending it restores the saved
 * inset. Until attachTo has run, or once the list is gone, the pull counts as 0 and no refresh
 * starts.
 */
#include "kit/ui/RefreshControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"
#include "kit/ui/ScrollView.h"

namespace kit {

std::shared_ptr<RefreshControl> RefreshControl::create()
{
    return kit::create<RefreshControl>();
}

RefreshControl::RefreshControl() : Control() {}

void RefreshControl::attachTo(const std::shared_ptr<ScrollView>& scrollView)
{
    if (!scrollView)
        return;
    scrollView_ = scrollView;
    setBackgroundColor(Color::clearColor());
    setFrame({0, -kHeight, scrollView->bounds().width(), kHeight});
    setAutoresizingMask(Autoresizing::flexibleWidth);
    setHidden(true);
    scrollView->insertSubview(kit::sharedFrom(this), 0);
}

double RefreshControl::pulled() const
{
    auto scroll = scrollView_.lock();
    if (!scroll)
        return 0;
    // While refreshing, the list's own inset includes kHeight, so the saved one is used. With an
    // inset of 20 and an offset of -85, the pull is 65, just enough to trigger.
    const double top = refreshing_ ? restingTopInset_ : scroll->contentInset().top;
    return -(scroll->contentOffset().y + top);
}

void RefreshControl::scrollViewDidScroll()
{
    const double distance = pulled();
    setHidden(!refreshing_ && distance <= 0);
    setNeedsDisplay();
}

void RefreshControl::scrollViewDidEndDragging()
{
    if (refreshing_ || pulled() < kThreshold)
        return;
    beginRefreshing();
    // Sent after the state is set, so a handler can call endRefreshing at once. A direct
    // beginRefreshing sends nothing.
    sendActionsForControlEvents(ControlEvents::valueChanged);
}

void RefreshControl::beginRefreshing()
{
    auto scroll = scrollView_.lock();
    if (refreshing_ || !scroll)
        return;
    refreshing_ = true;
    restingTopInset_ = scroll->contentInset().top;
    EdgeInsets insets = scroll->contentInset();
    insets.top = restingTopInset_ + kHeight;
    scroll->setContentInset(insets);
    setHidden(false);
    setNeedsDisplay();
}

void RefreshControl::endRefreshing()
{
    auto scroll = scrollView_.lock();
    if (!refreshing_)
        return;
    refreshing_ = false;
    setHidden(true);
    if (!scroll)
        return;
    EdgeInsets insets = scroll->contentInset();
    insets.top = restingTopInset_;
    scroll->setContentInset(insets);
    // A list scrolled further down keeps its place.
    if (scroll->contentOffset().y < -restingTopInset_)
        scroll->setContentOffset({scroll->contentOffset().x, -restingTopInset_});
}

void RefreshControl::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    // A pull of 32.5 gives 0.4 of a circle; refreshing holds 0.8.
    const double share = refreshing_ ? 0.8 : std::clamp(pulled() / kThreshold, 0.0, 1.0) * 0.8;
    if (share <= 0)
        return;
    const Point centre{bounds().width() / 2, bounds().height() / 2};
    const double start = -std::numbers::pi / 2;
    Path arc = Path::arc(centre, 10, start, start + share * 2 * std::numbers::pi, true);
    StrokeStyle style;
    style.width = 2.5;
    style.cap = LineCap::round;
    canvas.strokePath(arc, Color::fromRGB255(153, 153, 153), style);
}

} // namespace kit
