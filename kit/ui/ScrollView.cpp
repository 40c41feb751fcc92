/*
 * Turns drags, pinches, wheel turns and programmatic calls into changes of the content offset,
 * which is the origin of the view's bounds. The pan recognizer feeds beginDragging,
 * dragWithTranslation and endDragging; lift-off prepares one Axis per direction, and a display
 * link then calls step until finishMotion. A single motion_ value covers animation, deceleration
 * and scroll to top, so starting one replaces another. These paths meet in setOffsetInternal,
 * which reports a changed offset to subclass and delegate. Zooming runs beside this through
 * applyZoom, which rescales the delegate's view and corrects the offset.
 */
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "kit/base/Clock.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/LayerRendering.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

constexpr double kAnimationDuration = 0.3;
// Critically damped spring that brings an offset released beyond an edge back to it.
constexpr double kBounceOmega = 12.0;
// A finger faster than this at lift-off turns the page even when less than half of it moved.
constexpr double kPagingFlickVelocity = 200.0;
// Under this distance (points) a deceleration or bounce is over and snaps to its end.
constexpr double kSettleDistance = 0.5;

double clampTo(double v, double lo, double hi)
{
    // The lower limit wins when lo lies above hi, because the max is applied last.
    return std::max(lo, std::min(v, hi));
}

// The platform's rubber band: the further past the edge, the less the content follows the finger.
double rubberBand(double excess, double dimension)
{
    if (dimension <= 0)
        return 0;
    // The result starts at 0.55 of the excess and approaches, but does not reach, dimension. A
    // finger 100 points past the edge of a 667 point view moves the content by about 51 points.
    return (1.0 - 1.0 / (excess * 0.55 / dimension + 1.0)) * dimension;
}

double easeInOut(double t)
{
    // Two parabolas meet at the halfway point: t = 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives
    // 0.875.
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// A scroll view's pan: as on the platform, it turns down a movement mostly along an axis its view
// cannot scroll, so that what lies around the view takes it (a paging strip around a list takes a
// sideways drag, the navigation's edge swipe a drag from the left edge).
class ScrollPanGestureRecognizer final : public PanGestureRecognizer {
public:
    ScrollPanGestureRecognizer(Action action, std::function<bool(Point start, Point delta)> scrollsAlong)
        : PanGestureRecognizer(std::move(action)), scrollsAlong_(std::move(scrollsAlong))
    {}

protected:
    bool shouldBeginWithMovement(Point startLocation, Point delta) override
    {
        if (!PanGestureRecognizer::shouldBeginWithMovement(startLocation, delta))
            return false;
        // The recognizer is marked failed here only when the axis is refused. A movement the base
        // class turns down returns earlier, without touching the state.
        if (scrollsAlong_(startLocation, delta))
            return true;
        setState(State::failed);
        return false;
    }

private:
    std::function<bool(Point start, Point delta)> scrollsAlong_;
};

} // namespace

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame)
{
    return kit::create<ScrollView>(frame);
}

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
    // Scrolling moves the drawn content instead of drawing it again where it can.
    setScrollsContent(layer(), true);
}

ScrollView::~ScrollView()
{
    if (link_)
        link_->invalidate();
}

// --- Geometry ----------------------------------------------------------------------------------------

Point ScrollView::minimumContentOffset() const
{
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    Size b = bounds().size;
    // The maximum never falls below the minimum, so content smaller than the view has a range of
    // one point. With content 300 high, a view 667 high and a top inset of 20, both limits are
    // -20.
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {clampTo(offset.x, min.x, max.x), clampTo(offset.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const
{
    // The always-bounce flag lets an axis take drags even when its range is empty; the offset then
    // moves only through the rubber band.
    return scrollEnabled_ && (alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x);
}

bool ScrollView::canScrollVertically() const
{
    return scrollEnabled_ && (alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y);
}

void ScrollView::setContentSize(Size size)
{
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(EdgeInsets insets)
{
    if (contentInset_ == insets)
        return;
    // Like the platform, changing the insets keeps the content where it shows unless the offset
    // falls outside the new range.
    contentInset_ = insets;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    if (pan_)
        pan_->setEnabled(enabled);
}

void ScrollView::setContentOffset(Point offset)
{
    // Stopping first keeps a running motion from overwriting the new offset on its next frame. The
    // offset is taken as given, not clamped, so a caller that needs it in range clamps it
    // beforehand, as zoomToRect does.
    stopScrolling();
    setOffsetInternal(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // An animated move to the current offset takes the plain path: it stops any motion but sends
    // neither did scroll nor the end of an animation, so a caller must not wait for one.
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    stopScrolling();
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    startMotion(Motion::animation);
}

void ScrollView::setOffsetInternal(Point offset)
{
    Rect b = bounds();
    // An unchanged offset ends here, so frames that do not move the content cause no layout and no
    // report. Otherwise the order matters: the bounds move first, the subclass lays out for them,
    // and only then does the delegate look at the view.
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    notifyDidScroll();
}

void ScrollView::notifyDidScroll()
{
    if (auto d = delegate_.lock())
        d->scrollViewDidScroll(*this);
}

// --- Dragging ------------------------------------------------------------------------------------------

void ScrollView::beginDragging()
{
    if (!scrollEnabled_)
        return;
    // A touch stops a running deceleration where it is, without reporting its end.
    stopScrolling();
    tracking_ = true;
    dragging_ = true;
    lockedAxis_ = -1;
    // The whole drag is measured from this offset. When scrolling is disabled the method has
    // already returned with dragging_ still false, which makes the later drag steps do nothing.
    dragStartOffset_ = contentOffset();
    if (auto d = delegate_.lock())
        d->scrollViewWillBeginDragging(*this);
}

Point ScrollView::rubberBanded(Point offset) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Size b = bounds().size;
    // Offsets inside the range pass unchanged. Outside it, only the part beyond the edge is
    // damped, so the content does not jump as it crosses; without bouncing it stops at the edge.
    auto band = [&](double v, double lo, double hi, double dimension) {
        if (!bounces_)
            return clampTo(v, lo, hi);
        if (v < lo)
            return lo - rubberBand(lo - v, dimension);
        if (v > hi)
            return hi + rubberBand(v - hi, dimension);
        return v;
    };
    return {band(offset.x, min.x, max.x, b.width), band(offset.y, min.y, max.y, b.height)};
}

void ScrollView::dragWithTranslation(Point translation)
{
    if (!dragging_)
        return;
    bool h = canScrollHorizontally(), v = canScrollVertically();
    // The first non-zero translation decides the axis for the rest of the drag, a tie going to
    // horizontal. beginDragging clears the choice.
    if (directionalLockEnabled_ && h && v && lockedAxis_ < 0 && (translation.x != 0 || translation.y != 0))
        lockedAxis_ = std::fabs(translation.x) >= std::fabs(translation.y) ? 0 : 1;
    if (lockedAxis_ == 0)
        v = false;
    if (lockedAxis_ == 1)
        h = false;
    // The translation is the total since the drag began, so the undamped offset is rebuilt each
    // time from the start rather than from the damped offset on show. It is subtracted because
    // content follows the finger: from 200, a finger moving down 30 gives 170.
    Point raw = dragStartOffset_;
    if (h)
        raw.x -= translation.x;
    if (v)
        raw.y -= translation.y;
    setOffsetInternal(rubberBanded(raw));
}

Point ScrollView::pagedTarget(Point velocity) const
{
    Point offset = contentOffset();
    Size page = bounds().size;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Here v is the content's velocity in points per second, already turned against the finger's.
    // With pages of 375, a drag begun at 375 and released at 500 has x / size of 1.33: at rest it
    // rounds back to page 1, above 200 it goes on to page 2 (750), and below -200 it returns to
    // page 1.
    auto axis = [&](double x, double start, double v, double size, double lo, double hi) {
        if (size <= 0)
            return clampTo(x, lo, hi);
        double index = std::round(x / size);
        if (v > kPagingFlickVelocity)
            index = std::floor(x / size) + 1;
        else if (v < -kPagingFlickVelocity)
            index = std::ceil(x / size) - 1;
        // One drag turns at most one page.
        double startIndex = std::round(start / size);
        index = clampTo(index, startIndex - 1, startIndex + 1);
        // The small tolerance keeps a quotient that lands just beside a whole number through
        // rounding from losing a page at either end.
        double maxIndex = std::floor(hi / size + 1e-9);
        index = clampTo(index, std::ceil(lo / size - 1e-9), std::max(0.0, maxIndex));
        return index * size;
    };
    return {
        canScrollHorizontally() ? axis(offset.x, dragStartOffset_.x, velocity.x, page.width, min.x, max.x) : offset.x,
        canScrollVertically() ? axis(offset.y, dragStartOffset_.y, velocity.y, page.height, min.y, max.y) : offset.y};
}

void ScrollView::endDragging(Point fingerVelocity)
{
    if (!dragging_)
        return;
    tracking_ = false;
    // The content moves against the finger.
    Point velocity{canScrollHorizontally() && lockedAxis_ != 1 ? -fingerVelocity.x : 0,
                   canScrollVertically() && lockedAxis_ != 0 ? -fingerVelocity.y : 0};
    Point offset = contentOffset();
    double rate = pagingEnabled_ ? decelerationRateFast : decelerationRate_;
    // Where an exponential slow-down at `rate` per millisecond comes to rest.
    double reach = rate / (1.0 - rate) / 1000.0;
    Point projected{offset.x + velocity.x * reach, offset.y + velocity.y * reach};
    Point target = pagingEnabled_ ? pagedTarget(velocity) : clampedOffset(projected);
    // The copy shows afterwards whether the delegate wrote a different target. Such a target is
    // then used as it stands, where an untouched one may be replaced by the unclamped projection.
    Point proposed = target;
    if (auto d = delegate_.lock())
        d->scrollViewWillEndDragging(*this, {velocity.x / 1000.0, velocity.y / 1000.0}, &target);
    bool changedByDelegate = target != proposed;

    Point min = minimumContentOffset(), max = maximumContentOffset();
    // An offset beyond an edge must spring back even if the target is close by, so it counts as
    // decelerating on its own.
    bool outside = offset.x < min.x || offset.x > max.x || offset.y < min.y || offset.y > max.y;
    bool decelerate = outside || std::fabs(target.x - offset.x) >= kSettleDistance ||
                      std::fabs(target.y - offset.y) >= kSettleDistance;
    // Cleared between the two delegate calls: isDragging() is still true in will end dragging and
    // false in did end dragging.
    dragging_ = false;
    if (auto d = delegate_.lock())
        d->scrollViewDidEndDragging(*this, decelerate);
    // A remaining distance under half a point is covered at once, and the deceleration calls are
    // not sent.
    if (!decelerate) {
        if (target != offset)
            setOffsetInternal(target);
        return;
    }

    // Chooses how one axis moves on. Released outside the range, it springs from there, and
    // crossTime 0 marks that case for stepAxis. Released inside, it heads for the target, and edge
    // is the limit it would cross, or the target itself if there is none. From 900 at 1000 points
    // per second with a limit of 1000, the target is 1399 and the edge 1000; with a limit of 2000
    // both are 1399.
    auto setup = [&](Axis& a, double x, double v, double t, double proj, double lo, double hi) {
        a = Axis{};
        a.start = x;
        a.velocity = v;
        a.settled = false;
        if (x < lo || x > hi) {
            a.bouncing = true;
            a.edge = x < lo ? lo : hi;
            a.omega = kBounceOmega;
            a.crossTime = 0;
            a.target = a.edge;
            return;
        }
        a.target = (pagingEnabled_ || changedByDelegate || !bounces_) ? t : proj;
        a.edge = a.target < lo ? lo : (a.target > hi ? hi : a.target);
        if (std::fabs(a.target - x) < kSettleDistance && a.edge == a.target)
            a.settled = true;
    };
    setup(axes_[0], offset.x, velocity.x, target.x, projected.x, min.x, max.x);
    setup(axes_[1], offset.y, velocity.y, target.y, projected.y, min.y, max.y);
    decelerating_ = true;
    if (auto d = delegate_.lock())
        d->scrollViewWillBeginDecelerating(*this);
    startMotion(Motion::deceleration);
}

// --- Motion on the clock -----------------------------------------------------------------------------

void ScrollView::startMotion(Motion motion)
{
    // Callers fill in animationFrom_ and animationTo_, or the axes, before this call, since step
    // reads them on the next frame.
    motion_ = motion;
    motionStart_ = Clock::monotonic();
    // An animated offset ends at a known time (the first frame at or after its duration); a
    // deceleration ends when it comes to rest.
    if (motion == Motion::animation || motion == Motion::scrollToTop)
        noteAnimationRunsUntil(Clock::now() + kAnimationDuration + DisplayLink::frameInterval);
    if (!link_) {
        // The view owns the link, so the callback holds the view weakly; a strong pointer would
        // keep both alive forever. The link is made once and afterwards only paused and resumed.
        std::weak_ptr<View> weak = weak_from_this();
        link_ = DisplayLink::create([weak](DisplayLink&) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
                self->step();
        });
    }
    link_->setPaused(false);
    link_->start();
}

double ScrollView::stepAxis(Axis& a, double t, double rate)
{
    if (a.settled)
        return a.target;
    if (a.bouncing) {
        // Critically damped spring around the edge, starting at the crossing.
        double s = t - a.crossTime;
        // A bounce from release starts at its distance from the edge. One that began by crossing
        // starts on the edge itself, with only speed.
        double d0 = a.crossTime == 0 ? a.start - a.edge : 0;
        double v0 = a.crossTime == 0 ? a.velocity : a.velocity;
        double x = a.edge + (d0 + (v0 + a.omega * d0) * s) * std::exp(-a.omega * s);
        // After a crossing the offset starts on the edge, moves away and is furthest out at 1 /
        // omega seconds. Until then, being near the edge does not mean the bounce is over, so
        // settling has to wait for that moment.
        double peak = d0 == 0 && a.omega > 0 ? 1.0 / a.omega : 0;
        if (s > peak && std::fabs(x - a.edge) < kSettleDistance * 0.5) {
            a.settled = true;
            a.target = a.edge;
            return a.edge;
        }
        return x;
    }
    // The rate per millisecond becomes a decay constant: 0.998 gives about 2.0 per second. For a
    // projected target the motion therefore starts at nearly the release speed, as 499 points
    // times 2.0 is about 1000 points per second.
    double k = -std::log(rate) * 1000.0; // per second
    double x = a.start + (a.target - a.start) * (1.0 - std::exp(-k * t));
    // Neither test can hold when edge equals target, so an axis that stays in range does not
    // bounce.
    bool crossed = (a.target > a.edge && x > a.edge) || (a.target < a.edge && x < a.edge);
    if (crossed) {
        // Past the edge: the remaining speed becomes a short overshoot that springs back.
        double v = (a.target - a.start) * k * std::exp(-k * t);
        double overshoot = std::min(std::fabs(v) * 0.1, 120.0);
        a.bouncing = true;
        a.crossTime = t;
        a.velocity = v;
        // A spring leaving the edge at speed v gets v / (omega * e) away from it, so this omega
        // makes the furthest point equal overshoot. At 1000 points per second the overshoot is 100
        // points and omega about 3.7; from 1200 upwards the overshoot stays at 120 and the spring
        // stiffens.
        a.omega = overshoot > 0 ? std::fabs(v) / (overshoot * std::exp(1.0)) : kBounceOmega;
        return a.edge;
    }
    if (std::fabs(a.target - x) < kSettleDistance) {
        a.settled = true;
        return a.target;
    }
    return x;
}

void ScrollView::step()
{
    double t = Clock::monotonic() - motionStart_;
    switch (motion_) {
    case Motion::none:
        if (link_)
            link_->setPaused(true);
        return;
    case Motion::animation:
    case Motion::scrollToTop: {
        double p = std::min(1.0, t / kAnimationDuration);
        double e = easeInOut(p);
        Point to = animationTo_;
        // On the way the offset stands on whole device pixels, as the drawn content does: a frame
        // can then move the pixels drawn before instead of drawing the content again.
        const double scale = Screen::mainScreen().scale();
        auto onPixels = [scale](double v) { return scale > 0 ? std::round(v * scale) / scale : v; };
        // The last frame uses the exact target, which need not lie on a whole pixel. At a scale of
        // 2, an offset of 10.3 on the way becomes 10.5.
        setOffsetInternal(p >= 1 ? to
                                 : Point{onPixels(animationFrom_.x + (to.x - animationFrom_.x) * e),
                                         onPixels(animationFrom_.y + (to.y - animationFrom_.y) * e)});
        if (p >= 1)
            finishMotion();
        return;
    }
    case Motion::deceleration: {
        double rate = pagingEnabled_ ? decelerationRateFast : decelerationRate_;
        Point next{stepAxis(axes_[0], t, rate), stepAxis(axes_[1], t, rate)};
        // The offset is set before the end is reported, so the last did scroll comes ahead of did
        // end decelerating. An axis that settles first keeps returning its target while the other
        // goes on.
        setOffsetInternal(next);
        if (axes_[0].settled && axes_[1].settled)
            finishMotion();
        return;
    }
    }
}

void ScrollView::finishMotion()
{
    // The state is cleared and the link paused before the delegate is called, so that a delegate
    // starting a new motion from its callback does not have it wiped out. The switch therefore
    // works on the saved value.
    Motion ended = motion_;
    motion_ = Motion::none;
    if (link_)
        link_->setPaused(true);
    auto d = delegate_.lock();
    switch (ended) {
    case Motion::none: break;
    case Motion::animation:
        if (d)
            d->scrollViewDidEndScrollingAnimation(*this);
        break;
    case Motion::scrollToTop:
        if (d)
            d->scrollViewDidScrollToTop(*this);
        break;
    case Motion::deceleration:
        decelerating_ = false;
        if (d)
            d->scrollViewDidEndDecelerating(*this);
        break;
    }
}

void ScrollView::stopScrolling()
{
    // Nothing is reported: an animation or deceleration cut short here sends no end call. The
    // offset stays where the last frame put it.
    motion_ = Motion::none;
    decelerating_ = false;
    if (link_)
        link_->setPaused(true);
}

// --- Other input ---------------------------------------------------------------------------------------

void ScrollView::scrollWheel(Point delta)
{
    if (!scrollEnabled_ || dragging_)
        return;
    // The wheel takes over from any running motion. Its steps are clamped without a rubber band,
    // so a wheel turn at the edge leaves the offset alone and reports nothing.
    stopScrolling();
    Point offset = contentOffset();
    if (canScrollHorizontally())
        offset.x += delta.x;
    if (canScrollVertically())
        offset.y += delta.y;
    setOffsetInternal(clampedOffset(offset));
}

void ScrollView::scrollToTop()
{
    if (!scrollsToTop_)
        return;
    // The delegate is asked before anything stops, so a refusal leaves a running motion untouched.
    if (auto d = delegate_.lock(); d && !d->scrollViewShouldScrollToTop(*this))
        return;
    // The top is minus the top inset, not zero: with an inset of 64 the target is -64. The
    // horizontal offset is kept.
    Point top{contentOffset().x, minimumContentOffset().y};
    stopScrolling();
    if (top == contentOffset()) {
        if (auto d = delegate_.lock())
            d->scrollViewDidScrollToTop(*this);
        return;
    }
    animationFrom_ = contentOffset();
    animationTo_ = top;
    startMotion(Motion::scrollToTop);
}

void ScrollView::didMoveToWindow()
{
    View::didMoveToWindow();
    // The pan is made once and survives later window changes. It cannot be made in the
    // constructor, where weak_from_this() is still empty. Both closures hold the view weakly
    // because the view itself owns the pan.
    if (pan_ || !window())
        return;
    std::weak_ptr<View> weak = weak_from_this();
    auto scrollsAlong = [weak](Point start, Point delta) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        return self && self->panMayBegin(self->convertPointFromView(start, nullptr), delta);
    };
    pan_ = std::make_shared<ScrollPanGestureRecognizer>([weak](GestureRecognizer& g) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self)
            return;
        self->handlePan(static_cast<PanGestureRecognizer&>(g));
    }, scrollsAlong);
    // Carries over a setScrollEnabled call made while there was no pan yet.
    pan_->setEnabled(scrollEnabled_);
    addGestureRecognizer(pan_);
}

bool ScrollView::panMayBegin(Point, Point delta)
{
    // An exact diagonal counts as vertical: a movement of (5, 5) asks canScrollVertically.
    return std::fabs(delta.x) > std::fabs(delta.y) ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizer::State::began:
        // The movement that made the pan begin is applied straight away, so the content does not
        // lag behind the finger until the next change.
        beginDragging();
        dragWithTranslation(pan.translationInView(this));
        break;
    case GestureRecognizer::State::changed: dragWithTranslation(pan.translationInView(this)); break;
    case GestureRecognizer::State::ended: endDragging(pan.velocityInView(this)); break;
    // A cancelled pan still has to end the drag, which clears the flags and brings the content
    // back into range or onto a page. Zero velocity keeps it from being thrown.
    case GestureRecognizer::State::cancelled: endDragging({0, 0}); break;
    default: break;
    }
}

// --- Zoom ------------------------------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomingView()
{
    auto d = delegate_.lock();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(double scale, Point anchor)
{
    auto view = zoomingView();
    if (!view || scale <= 0)
        return;
    double old = zoomScale_;
    Point offset = contentOffset();
    // The content point under the anchor, in unscaled coordinates, is kept under it. With offset
    // 100, anchor 50 and a zoom from 1 to 2, the point is 150 and the new offset 150 * 2 - 50 =
    // 250. The division holds because scales of 0 or less are refused above, so zoomScale_ stays
    // positive.
    Point contentPoint{(offset.x + anchor.x) / old, (offset.y + anchor.y) / old};
    zoomScale_ = scale;
    Size base = view->bounds().size;
    view->setTransform(AffineTransform::makeScale(scale, scale));
    // Half the scaled size as centre puts the scaled view's top left corner at the content's
    // origin.
    view->setCenter({base.width * scale / 2, base.height * scale / 2});
    contentSize_ = {base.width * scale, base.height * scale};
    if (auto d = delegate_.lock())
        d->scrollViewDidZoom(*this);
    Point next{contentPoint.x * scale - anchor.x, contentPoint.y * scale - anchor.y};
    // During a pinch the offset may leave the range, so the anchor stays under the fingers;
    // endZooming clamps it afterwards.
    setOffsetInternal(zooming_ ? next : clampedOffset(next));
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    (void)animated; // the change shows at once; the delegate hears the same calls
    // If the maximum is set below the minimum, the minimum serves as both limits. The same rule is
    // used for the other zoom calls.
    scale = clampTo(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (!zoomingView())
        return;
    applyZoom(scale, {0, 0});
}

void ScrollView::zoomToRect(const Rect& rect, bool animated)
{
    if (!zoomingView() || rect.width() <= 0 || rect.height() <= 0)
        return;
    Size b = bounds().size;
    // The smaller ratio makes the whole rectangle fit. A 100 x 100 rectangle in a 375 x 667 view
    // asks for 3.75, which a maximum of 3 reduces to 3.
    double scale = clampTo(std::min(b.width / rect.width(), b.height / rect.height()), minimumZoomScale_,
                           std::max(minimumZoomScale_, maximumZoomScale_));
    // The zoom comes first because clampedOffset below depends on the content size it sets.
    applyZoom(scale, {0, 0});
    Point centre{(rect.x() + rect.width() / 2) * scale - b.width / 2,
                 (rect.y() + rect.height() / 2) * scale - b.height / 2};
    setContentOffset(clampedOffset(centre), animated);
}

void ScrollView::beginZooming()
{
    auto view = zoomingView();
    if (!view)
        return;
    stopScrolling();
    zooming_ = true;
    zoomStartScale_ = zoomScale_;
    if (auto d = delegate_.lock())
        d->scrollViewWillBeginZooming(*this, view.get());
}

void ScrollView::zoomWithScale(double scale, Point anchor)
{
    if (!zooming_)
        return;
    // The pinch scale is relative to the start of the pinch, so it multiplies the saved scale, not
    // the current one.
    double s = zoomStartScale_ * scale;
    double hi = std::max(minimumZoomScale_, maximumZoomScale_);
    // With a maximum of 2, a requested 8 is 4 times the limit and shows as 2 * sqrt(4) = 4.
    if (!bouncesZoom_)
        s = clampTo(s, minimumZoomScale_, hi);
    else if (s > hi)
        s = hi * std::pow(s / hi, 0.5); // past the limits the pinch follows at a reduced rate
    else if (s < minimumZoomScale_)
        s = minimumZoomScale_ * std::pow(s / minimumZoomScale_, 0.5);
    applyZoom(s, anchor);
}

void ScrollView::endZooming()
{
    if (!zooming_)
        return;
    // Cleared before applyZoom, which then clamps the offset again.
    zooming_ = false;
    double hi = std::max(minimumZoomScale_, maximumZoomScale_);
    if (zoomScale_ > hi || zoomScale_ < minimumZoomScale_) {
        // The flag is set only around this call, so a delegate can tell this did zoom from those
        // of the pinch.
        zoomBouncing_ = true;
        applyZoom(clampTo(zoomScale_, minimumZoomScale_, hi), {bounds().width() / 2, bounds().height() / 2});
        zoomBouncing_ = false;
    }
    // Covers a pinch that ended within the scale limits but left the offset out of range.
    Point clamped = clampedOffset(contentOffset());
    if (clamped != contentOffset())
        setOffsetInternal(clamped);
    auto view = zoomingView();
    if (auto d = delegate_.lock())
        d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

} // namespace kit
