/*
 * Builds four small controls: a slider, page dots, a spinner and a progress bar. Setters store a
 * clamped value or a colour and then ask for layout or redraw, and layoutSubviews turns the stored
 * numbers into subview frames. The slider maps in both directions, from value to thumb position
 * for layout and from touch to value while tracking, and both directions use the same thumb size.
 * Code that animates calls layoutSubviews directly inside an animation block. Only touch handling
 * sends valueChanged; setting a value from code does not.
 */
#include "kit/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Animation.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Event.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewAnimation.h"

namespace kit {

namespace {
constexpr double kThumb = 28;
constexpr double kTrack = 2;
} // namespace

// --- Slider ------------------------------------------------------------------------------------------

std::shared_ptr<Slider> Slider::create(const Rect& frame)
{
    return kit::create<Slider>(frame);
}

Slider::Slider(const Rect& frame) : Control(frame) {}

// The colour setters and layoutSubviews use these views without a null check, so they rely on this
// having run.
void Slider::setup()
{
    Control::setup();
    minTrack_ = View::create();
    minTrack_->setBackgroundColor(Color::systemBlueColor());
    maxTrack_ = View::create();
    maxTrack_->setBackgroundColor(Color::fromWhite(0.72));
    thumb_ = View::create({0, 0, kThumb, kThumb});
    thumb_->setBackgroundColor(Color::whiteColor());
    thumb_->layer().setCornerRadius(kThumb / 2);
    thumb_->layer().setShadowOpacity(0.3);
    // With interaction off, the parts do not take touches meant for the slider. The thumb comes
    // last so that it lies above both track halves.
    for (auto& v : {minTrack_, maxTrack_, thumb_}) {
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    minTrack_->layer().setCornerRadius(1);
    maxTrack_->layer().setCornerRadius(1);
}

// An unchanged value returns early, without a layout pass.
void Slider::setValue(double value, bool animated)
{
    value = std::clamp(value, min_, max_);
    if (value_ == value)
        return;
    value_ = value;
    // The frames have to change while the block runs in order to animate; setNeedsLayout would
    // only put the change off until later.
    if (animated)
        ViewAnimation::animateWithDuration(0.2, [&] { layoutSubviews(); });
    else
        setNeedsLayout();
}

// The maximum is pushed up when needed, because std::clamp in setValue requires min_ <= max_. With
// a range of 0 to 1, a new minimum of 5 gives 5 to 5 and a value of 5.
void Slider::setMinimumValue(double v)
{
    min_ = v;
    max_ = std::max(max_, v);
    setValue(value_);
}

// Mirror of setMinimumValue: here the minimum gives way, so a range of 2 to 10 with a new maximum
// of 1 becomes 1 to 1.
void Slider::setMaximumValue(double v)
{
    max_ = v;
    min_ = std::min(min_, v);
    setValue(value_);
}

void Slider::setMinimumTrackTintColor(const Color& c)
{
    minTrack_->setBackgroundColor(c);
}
void Slider::setMaximumTrackTintColor(const Color& c)
{
    maxTrack_->setBackgroundColor(c);
}
void Slider::setThumbTintColor(const Color& c)
{
    thumb_->setBackgroundColor(c);
}

void Slider::setThumbImage(std::shared_ptr<Image> image)
{
    thumbImage_ = image;
    // Keeps the current view reachable after thumb_ is replaced, so that it can still be removed
    // below.
    auto old = thumb_;
    if (image) {
        thumb_ = ImageView::createWithImage(image);
    } else {
        thumb_ = View::create({0, 0, kThumb, kThumb});
        thumb_->setBackgroundColor(Color::whiteColor());
        thumb_->layer().setCornerRadius(kThumb / 2);
        thumb_->layer().setShadowOpacity(0.3);
    }
    thumb_->setUserInteractionEnabled(false);
    old->removeFromSuperview();
    // Adding the new thumb after the tracks keeps it on top of them.
    addSubview(thumb_);
    setNeedsLayout();
}

Size Slider::thumbSize() const
{
    return thumbImage_ ? thumbImage_->size() : Size{kThumb, kThumb};
}

Rect Slider::trackRectForBounds(const Rect& b) const
{
    return {b.x(), b.midY() - kTrack / 2, b.width(), kTrack};
}

// The thumb's left edge travels over the width minus the thumb, so the thumb never sticks out at
// the ends. In 128-point bounds with the 28-point thumb, the range 0 to 1 and the value 0.25, the
// travel is 100, the left edge is at 25 and the centre at 39.
Rect Slider::thumbRect() const
{
    Rect b = bounds();
    Size thumb = thumbSize();
    double span = std::max(0.0, b.width() - thumb.width);
    // An empty range has no fraction to compute; 0 avoids the division by zero and puts the thumb
    // at the left.
    double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
    return {b.x() + span * f, b.midY() - thumb.height / 2, thumb.width, thumb.height};
}

void Slider::layoutSubviews()
{
    Rect b = bounds();
    Rect t = thumbRect();
    Rect track = trackRectForBounds(b);
    thumb_->setFrame(t);
    // A subclass may return a track narrower than the thumb's travel; the clamp keeps both halves
    // from getting a negative width.
    double split = std::clamp(t.midX(), track.x(), track.maxX());
    minTrack_->setFrame({track.x(), track.y(), split - track.x(), track.height()});
    maxTrack_->setFrame({split, track.y(), track.maxX() - split, track.height()});
}

// Inverse of thumbRect: the touch is taken as the thumb's centre. In the 128-point example a touch
// at x = 39 gives (39 - 14) / 100 = 0.25. Touches beyond the ends clamp to the minimum or maximum.
void Slider::valueFromTouch(const Touch& touch)
{
    Rect b = bounds();
    const double thumb = thumbSize().width;
    // At least 1, so bounds no wider than the thumb do not cause a division by zero.
    double span = std::max(1.0, b.width() - thumb);
    double f = std::clamp((touch.locationInView(this).x - b.x() - thumb / 2) / span, 0.0, 1.0);
    double old = value_;
    setValue(min_ + f * (max_ - min_));
    // The thumb is placed before the action goes out, so handlers see a slider that already
    // matches its value.
    layoutIfNeeded();
    if (continuous && value_ != old)
        sendActionsForControlEvents(ControlEvents::valueChanged);
}

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*)
{
    // The thumb is grabbed (with some room around it); a touch elsewhere on the track jumps there.
    valueFromTouch(touch);
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event*)
{
    valueFromTouch(touch);
    return true;
}

// Tracking has already stored the last value, so the touch is not read. The event goes out here
// without comparing the value with the one at the start.
void Slider::endTrackingWithTouch(const Touch*, const Event*)
{
    if (!continuous)
        sendActionsForControlEvents(ControlEvents::valueChanged);
}

// --- Page control ------------------------------------------------------------------------------------

namespace {
constexpr double kDot = 7;
constexpr double kDotSpacing = 9;
constexpr double kPageControlHeight = 37;
} // namespace

std::shared_ptr<PageControl> PageControl::create(const Rect& frame)
{
    return kit::create<PageControl>(frame);
}

PageControl::PageControl(const Rect& frame) : Control(frame) {}

// There is one gap fewer than dots: 3 pages take 3 * 7 + 2 * 9 = 39 points. Zero pages need their
// own case, as the formula would give -9.
Size PageControl::sizeForNumberOfPages(int64_t pages)
{
    if (pages <= 0)
        return {0, kPageControlHeight};
    return {double(pages) * kDot + double(pages - 1) * kDotSpacing, kPageControlHeight};
}

Size PageControl::sizeThatFits(Size) const
{
    return sizeForNumberOfPages(pages_);
}

void PageControl::setNumberOfPages(int64_t n)
{
    pages_ = std::max<int64_t>(0, n);
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs
    // ordered bounds. Going from 5 pages to 3 while on page 4 moves to page 2.
    current_ = std::clamp<int64_t>(current_, 0, std::max<int64_t>(0, pages_ - 1));
    displayed_ = current_;
    rebuild();
}

void PageControl::setCurrentPage(int64_t page)
{
    current_ = std::clamp<int64_t>(page, 0, std::max<int64_t>(0, pages_ - 1));
    // Setting the page from code moves the highlight at once, even when defersCurrentPageDisplay
    // is set.
    displayed_ = current_;
    refresh();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    hidesForSinglePage_ = hides;
    refresh();
}

void PageControl::updateCurrentPageDisplay()
{
    displayed_ = current_;
    refresh();
}

void PageControl::setPageIndicatorTintColor(const Color& c)
{
    dotColor_ = c;
    refresh();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c)
{
    currentDotColor_ = c;
    refresh();
}

void PageControl::rebuild()
{
    for (auto& d : dots_)
        d->removeFromSuperview();
    dots_.clear();
    for (int64_t i = 0; i < pages_; ++i) {
        auto dot = View::create({0, 0, kDot, kDot});
        dot->layer().setCornerRadius(kDot / 2);
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
        dots_.push_back(dot);
    }
    refresh();
}

// Colours follow displayed_, not current_, which is what lets a tap change the page before the
// dots show it. Visibility is also worked out again on each call, from the page count and
// hidesForSinglePage_.
void PageControl::refresh()
{
    for (size_t i = 0; i < dots_.size(); ++i)
        dots_[i]->setBackgroundColor(int64_t(i) == displayed_ ? currentDotColor_ : dotColor_);
    View::setHidden(pages_ == 0 || (hidesForSinglePage_ && pages_ == 1));
    setNeedsLayout();
}

void PageControl::layoutSubviews()
{
    Size s = sizeForNumberOfPages(pages_);
    Rect b = bounds();
    // Centres the row of dots: 3 pages in 100 points start at 50 - 19.5 = 30.5, and the next dots
    // follow at 46.5 and 62.5.
    double x = b.midX() - s.width / 2;
    for (auto& d : dots_) {
        d->setFrame({x, b.midY() - kDot / 2, kDot, kDot});
        x += kDot + kDotSpacing;
    }
}

// A missing touch or a release outside the bounds changes nothing. The exact middle counts as
// forward, and there is no wrapping: a tap past the first or last page sends no event.
void PageControl::endTrackingWithTouch(const Touch* touch, const Event*)
{
    if (!touch || pages_ == 0)
        return;
    Point p = touch->locationInView(this);
    if (!bounds().contains(p))
        return;
    int64_t next = p.x < bounds().midX() ? current_ - 1 : current_ + 1;
    if (next < 0 || next >= pages_)
        return;
    // Updated before the event is sent, so handlers read the new page.
    current_ = next;
    if (!defersCurrentPageDisplay)
        displayed_ = current_;
    refresh();
    sendActionsForControlEvents(ControlEvents::valueChanged);
}

// --- Activity indicator ------------------------------------------------------------------------------

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(Style style)
{
    return kit::create<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(style == Style::whiteLarge ? Rect{0, 0, 37, 37} : Rect{0, 0, 20, 20}), style_(style),
      color_(style == Style::gray ? Color::fromWhite(0.5) : Color::whiteColor())
{
    // Starts hidden, in line with being stopped and hidesWhenStopped_ being true by default.
    View::setHidden(true);
    setUserInteractionEnabled(false);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return style_ == Style::whiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setColor(const Color& color)
{
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // While spinning, the new setting is only stored; stopAnimating applies it later.
    if (!animating_)
        View::setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    View::setHidden(false);
    // Twelve spokes turning in steps: a discrete keyframe rotation, one turn a second.
    auto spin = KeyframeAnimation::make("transform.rotation.z");
    spin->calculationMode = KeyframeAnimation::CalculationMode::discrete;
    // Each step is 30 degrees, the angle between two spokes, so every step puts the spokes onto
    // the places of their neighbours and only the brightness seems to travel. A full turn is left
    // out because it looks the same as 0.
    for (int i = 0; i < 12; ++i)
        spin->values.push_back(2 * kPi * i / 12);
    spin->duration = 1;
    spin->repeatCount = Animation::repeatForever;
    addAnimation(layer(), spin, "spin");
}

void ActivityIndicatorView::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    removeAnimation(layer(), "spin");
    if (hidesWhenStopped_)
        View::setHidden(true);
}

// Draws the spokes in a fixed position; the layer animation does the turning. Opacity rises from
// 0.25 of the colour's alpha at the first spoke to all of it at the last.
void ActivityIndicatorView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    Rect b = bounds();
    Point c = b.center();
    double outer = b.width() / 2, inner = outer * 0.45;
    StrokeStyle style;
    style.width = style_ == Style::whiteLarge ? 3 : 2;
    style.cap = LineCap::round;
    for (int i = 0; i < 12; ++i) {
        double a = 2 * kPi * i / 12;
        Path spoke;
        spoke.moveTo({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner});
        // Stops half a line width short so that the round cap ends at the edge: a 20-point view
        // has spokes from 4.5 to 9, and the cap reaches 10.
        spoke.lineTo({c.x + std::cos(a) * (outer - style.width / 2), c.y + std::sin(a) * (outer - style.width / 2)});
        canvas.strokePath(spoke, color_.withAlpha(color_.alpha * (0.25 + 0.75 * i / 11.0)), style);
    }
}

// --- Progress view -----------------------------------------------------------------------------------

std::shared_ptr<ProgressView> ProgressView::create(const Rect& frame)
{
    return kit::create<ProgressView>(frame);
}

// The height of the given frame is ignored in favour of 2 points. The view's own background serves
// as the track.
ProgressView::ProgressView(const Rect& frame) : View({frame.x(), frame.y(), frame.width(), 2})
{
    setBackgroundColor(Color::fromWhite(0.72));
}

void ProgressView::setup()
{
    View::setup();
    bar_ = View::create({0, 0, 0, 2});
    bar_->setBackgroundColor(Color::systemBlueColor());
    addSubview(bar_);
}

void ProgressView::setProgress(double progress, bool animated)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (animated)
        ViewAnimation::animateWithDuration(0.25, [&] { layoutSubviews(); });
    else
        setNeedsLayout();
}

void ProgressView::setProgressTintColor(const Color& c)
{
    bar_->setBackgroundColor(c);
}
void ProgressView::setTrackTintColor(const Color& c)
{
    setBackgroundColor(c);
}

void ProgressView::layoutSubviews()
{
    Rect b = bounds();
    // The bar covers the track from the left: 200 points at 0.25 give a bar of 50.
    bar_->setFrame({0, 0, b.width() * progress_, b.height()});
}

} // namespace kit
