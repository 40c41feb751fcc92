#pragma once

#include <memory>

#include "kit/graphics/Geometry.h"
#include "kit/ui/View.h"

namespace kit {

class DisplayLink;
class PanGestureRecognizer;
class ScrollView;

// What a scroll view tells its owner, in the platform's order: a drag sends will begin dragging,
// did scroll for each move, will end dragging (velocity in points per millisecond and the target
// offset, which the delegate may change), did end dragging (will decelerate), then, when it moves
// on, will begin decelerating, did scroll for each frame and did end decelerating. Programmatic
// offsets send did scroll; animated ones end with did end scrolling animation.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* targetContentOffset)
    {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
    {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView)
    {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view)
    {
        (void)scrollView;
        (void)view;
    }
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale)
    {
        (void)scrollView;
        (void)view;
        (void)scale;
    }
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView)
    {
        (void)scrollView;
        return true;
    }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) { (void)scrollView; }
};

// A view whose bounds origin (the content offset) moves over a larger content: by dragging (its pan
// gesture), by the mouse wheel, or programmatically; with deceleration, bouncing at the edges,
// paging and zooming, all driven by frames on the kit clock.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    ~ScrollView() override;

    // The deceleration rates per millisecond of the platform.
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;

    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: moves over a third of a second, reporting each frame, then sends did end scrolling
    // animation. Setting an offset stops any running motion.
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    EdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets) { scrollIndicatorInsets_ = insets; }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool value) { bounces_ = value; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
    bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
    void setDirectionalLockEnabled(bool value) { directionalLockEnabled_ = value; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool value) { showsHorizontalScrollIndicator_ = value; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool value) { showsVerticalScrollIndicator_ = value; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool value) { scrollsToTop_ = value; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return zoomBouncing_; }

    // The offsets the content can rest at: from minus the top/left insets to the content's far edge
    // plus the bottom/right insets.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // --- Zoom ----------------------------------------------------------------------------------------
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; the content size follows the zooming view's scaled size.
    void setZoomScale(double scale, bool animated = false);
    void zoomToRect(const Rect& rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool value) { bouncesZoom_ = value; }

    // --- Input ---------------------------------------------------------------------------------------
    // The pan that drives dragging; made when the view first moves into a window.
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }
    // The drag steps the pan (or a test) drives: translation is the finger's movement since the
    // drag began, velocity the finger's speed in points per second when it lifts.
    void beginDragging();
    void dragWithTranslation(Point translation);
    void endDragging(Point fingerVelocity);
    // What the pan's steps do: drag the content. A subclass may take some pans for itself.
    virtual void handlePan(PanGestureRecognizer& pan);
    // Whether a pan that started at `start` (in the view's coordinates) and moved `delta` so far may
    // begin: by default only along an axis the view scrolls (a drag along the other goes to what is
    // around the view). A subclass that takes some pans for itself allows those too.
    virtual bool panMayBegin(Point start, Point delta);
    // A pinch around `anchor` (in this view's coordinates); `scale` relative to the pinch's start.
    void beginZooming();
    void zoomWithScale(double scale, Point anchor);
    void endZooming();
    // The mouse wheel: moves the content by `delta` points, within the limits.
    void scrollWheel(Point delta);
    // The status-bar tap: scrolls to the top, animated, when allowed.
    void scrollToTop();

    // Runs pending scrolling frames up to the clock's time (tests and the shell call nothing; the
    // display link drives it).
    void stopScrolling();

protected:
    friend class Creation;
    explicit ScrollView(const Rect& frame = {});

    void didMoveToWindow() override;
    // The offset changed: subclasses (tables, collections) lay out their visible content here.
    virtual void contentOffsetDidChange() {}

private:
    enum class Motion { none, animation, deceleration, scrollToTop };
    struct Axis {
        double start = 0, target = 0, velocity = 0, edge = 0, omega = 0, crossTime = -1;
        bool bouncing = false, settled = true;
    };

    void setOffsetInternal(Point offset);
    void notifyDidScroll();
    Point rubberBanded(Point offset) const;
    Point clampedOffset(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point pagedTarget(Point velocity) const;
    void startMotion(Motion motion);
    void step();
    double stepAxis(Axis& axis, double t, double rate);
    void finishMotion();
    void applyZoom(double scale, Point anchor);
    std::shared_ptr<View> zoomingView();

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets scrollIndicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLockEnabled_ = false;
    bool showsHorizontalScrollIndicator_ = true;
    bool showsVerticalScrollIndicator_ = true;
    bool scrollsToTop_ = true;
    double decelerationRate_ = decelerationRateNormal;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    bool zoomBouncing_ = false;

    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
    double zoomStartScale_ = 1;

    Point dragStartOffset_;
    int lockedAxis_ = -1; // 0 horizontal, 1 vertical, -1 none

    Motion motion_ = Motion::none;
    double motionStart_ = 0;
    Axis axes_[2];
    Point animationFrom_, animationTo_;
    std::shared_ptr<DisplayLink> link_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

} // namespace kit
