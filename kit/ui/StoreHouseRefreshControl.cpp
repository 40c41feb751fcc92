/*
 * Draws a word made of line segments that fly together as a scroll view is pulled down, then runs
 * a highlight along them while content loads. The state goes from idle to refreshing to
 * disappearing and back to idle, and scrolling affects the drawing only in idle. Nothing here
 * subscribes to scrolling, so scroll and end-of-drag events have to be forwarded to the control.
 * It reaches the scroll view only through the hooks, and the owner ends a refresh by calling
 * finishingLoading.
 */
#include "kit/ui/StoreHouseRefreshControl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <random>

#include "kit/base/Dispatch.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"
#include "kit/ui/ScrollView.h"

namespace kit {

namespace {

// A small line alphabet in a 1 x 1.5 box (x right, y down): each letter is a list of segments.
using Strokes = std::vector<std::array<double, 4>>;

const std::map<char, Strokes>& alphabet()
{
    static const std::map<char, Strokes> letters = {
        {'x', {{0, 0.5, 1, 1.5}, {1, 0.5, 0, 1.5}}},
        {'q', {{0, 0.5, 1, 0.5}, {1, 0.5, 1, 1.5}, {1, 1.1, 0, 1.1}, {0, 1.1, 0, 0.5}, {1, 1.5, 1.3, 1.5}}},
        {'o', {{0, 0.5, 1, 0.5}, {1, 0.5, 1, 1.5}, {1, 1.5, 0, 1.5}, {0, 1.5, 0, 0.5}}},
        {'l', {{0.5, 0, 0.5, 1.5}}},
        {'i', {{0.5, 0.6, 0.5, 1.5}, {0.5, 0.2, 0.5, 0.35}}},
        {'k', {{0, 0, 0, 1.5}, {0, 1.0, 1, 0.5}, {0.3, 0.85, 1, 1.5}}},
        {'v', {{0, 0.5, 0.5, 1.5}, {0.5, 1.5, 1, 0.5}}},
    };
    return letters;
}

} // namespace

std::shared_ptr<StoreHouseRefreshControl> StoreHouseRefreshControl::attachToScrollView(
    const std::shared_ptr<View>& scrollView, ScrollHooks hooks, std::function<void()> refreshAction, Settings settings)
{
    auto control = kit::create<StoreHouseRefreshControl>(std::move(hooks), std::move(refreshAction),
                                                         std::move(settings));
    if (scrollView) {
        Rect b = scrollView->bounds();
        // Sits directly above the content, so it comes into view only as the content is pulled
        // down. Without a scroll view the control is returned with an empty frame and no parent.
        control->setFrame({0, -control->settings_.dropHeight, b.size.width, control->settings_.dropHeight});
        scrollView->insertSubview(control, 0);
    }
    return control;
}

std::shared_ptr<StoreHouseRefreshControl> StoreHouseRefreshControl::attachToScrollView(
    const std::shared_ptr<ScrollView>& scrollView, std::function<void()> refreshAction, Settings settings)
{
    // The scroll view holds the control as a subview, so strong captures in the hooks would form a
    // cycle. Once it is gone the getters return 0 and the setter does nothing.
    std::weak_ptr<ScrollView> weak = scrollView;
    ScrollHooks hooks;
    hooks.contentOffsetY = [weak] {
        auto s = weak.lock();
        return s ? s->contentOffset().y : 0.0;
    };
    hooks.contentInsetTop = [weak] {
        auto s = weak.lock();
        return s ? s->contentInset().top : 0.0;
    };
    hooks.setContentInsetTop = [weak](double top) {
        if (auto s = weak.lock()) {
            // Reads the whole inset first so that the other three sides are kept.
            EdgeInsets inset = s->contentInset();
            inset.top = top;
            s->setContentInset(inset);
        }
    };
    return attachToScrollView(std::static_pointer_cast<View>(scrollView), std::move(hooks), std::move(refreshAction),
                              std::move(settings));
}

StoreHouseRefreshControl::StoreHouseRefreshControl(ScrollHooks hooks, std::function<void()> refreshAction,
                                                   Settings settings)
    : View(Rect{}), hooks_(std::move(hooks)), action_(std::move(refreshAction)), settings_(std::move(settings))
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    // Must be read before any refresh widens the inset, as it is both the zero point for pulls and
    // the value restored afterwards.
    originalTopInset_ = hooks_.contentInsetTop ? hooks_.contentInsetTop() : 0;
    buildSegments();
}

StoreHouseRefreshControl::~StoreHouseRefreshControl()
{
    if (loadingTimer_)
        loadingTimer_->invalidate();
}

// Lays the letters out from left to right and gives each segment a random offset and turn to start
// from. The fixed seed gives the same scatter each time for the same settings. Vertical offsets
// are zero or negative, so pieces come in from above.
void StoreHouseRefreshControl::buildSegments()
{
    const double unit = 20 * settings_.scale;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-settings_.horizontalRandomness, settings_.horizontalRandomness);
    std::uniform_real_distribution<double> turn(-M_PI, M_PI);
    double x = 0;
    for (char c : settings_.plist) {
        auto it = alphabet().find(char(std::tolower(static_cast<unsigned char>(c))));
        // Characters without a drawing, spaces included, appear as 'o', so that entry must stay in
        // the table.
        const Strokes& strokes = it != alphabet().end() ? it->second : alphabet().at('o');
        for (const auto& s : strokes) {
            Segment seg;
            seg.start = {x + s[0] * unit, s[1] * unit};
            seg.end = {x + s[2] * unit, s[3] * unit};
            seg.scatter = {spread(random), -std::abs(spread(random)) / 3};
            seg.rotation = turn(random);
            segments_.push_back(seg);
        }
        x += 1.6 * unit;
    }
    // Drops the gap after the last letter: three letters at scale 1 advance 96 points, giving a
    // word 84 wide and 30 high. The max covers an empty word.
    wordSize_ = {std::max(0.0, x - 0.6 * unit), 1.5 * unit};
}

// Gives 0 at rest and a negative number for a pull: with a top inset of 64, an offset of -144
// becomes -80.
double StoreHouseRefreshControl::realOffsetY() const
{
    double offset = hooks_.contentOffsetY ? hooks_.contentOffsetY() : 0;
    return offset + originalTopInset_;
}

void StoreHouseRefreshControl::scrollViewDidScroll()
{
    if (state_ != State::idle)
        return;
    // The pulled share of dropHeight: 40 points out of 80 give 0.5, and scrolling up into the
    // content gives 0.
    progress_ = std::clamp(-realOffsetY() / settings_.dropHeight, 0.0, 1.0);
    setNeedsDisplay();
}

// Starts a refresh only when the drag ends beyond dropHeight; a pull of exactly that height does
// not count.
void StoreHouseRefreshControl::scrollViewDidEndDragging()
{
    if (state_ != State::idle || realOffsetY() >= -settings_.dropHeight)
        return;
    // Set before the inset changes, so that a scroll event caused by that change is ignored and
    // progress_ stays at 1.
    state_ = State::refreshing;
    progress_ = 1;
    if (hooks_.setContentInsetTop)
        hooks_.setContentInsetTop(originalTopInset_ + settings_.dropHeight);
    startLoadingAnimation();
    // Runs last, so an action that calls finishingLoading straight away finds the refresh fully
    // set up.
    if (action_)
        action_();
}

// Calls outside a refresh are ignored. The word stays drawn, and new pulls are ignored, until the
// delayed reset returns the control to idle.
void StoreHouseRefreshControl::finishingLoading()
{
    if (state_ != State::refreshing)
        return;
    state_ = State::disappearing;
    stopLoadingAnimation();
    if (hooks_.setContentInsetTop)
        hooks_.setContentInsetTop(originalTopInset_);
    // Ties the delayed reset to this particular finish; a reset carrying an older number does
    // nothing.
    uint64_t generation = ++generation_;
    std::weak_ptr<StoreHouseRefreshControl> weak = std::static_pointer_cast<StoreHouseRefreshControl>(
        weak_from_this().lock());
    auto reset = [weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        self->state_ = State::idle;
        self->progress_ = 0;
        self->setNeedsDisplay();
    };
    if (weak.expired())
        reset();
    else
        dispatch::after(0.4, reset);
}

void StoreHouseRefreshControl::updateHeaderTopInset(double inset)
{
    originalTopInset_ = inset;
    // A running refresh keeps its extra room above the new inset: 64 with a dropHeight of 80 gives
    // 144. Otherwise the value is only stored.
    if (state_ == State::refreshing && hooks_.setContentInsetTop)
        hooks_.setContentInsetTop(originalTopInset_ + settings_.dropHeight);
}

void StoreHouseRefreshControl::startLoadingAnimation()
{
    highlighted_ = 0;
    std::weak_ptr<StoreHouseRefreshControl> weak = std::static_pointer_cast<StoreHouseRefreshControl>(
        weak_from_this().lock());
    // One sweep over the segments takes about internalAnimationFactor seconds: a factor of 1 with
    // 25 segments steps every 0.04 s. Very long words are held to 0.02 s a step, which makes their
    // sweep longer.
    double interval = std::max(0.02, settings_.internalAnimationFactor / std::max<size_t>(1, segments_.size()));
    loadingTimer_ = Timer::scheduled(interval, true, [weak](Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        // Wraps back to the first segment; the max avoids a modulo by zero for an empty word.
        self->highlighted_ = (self->highlighted_ + 1) % std::max<size_t>(1, self->segments_.size());
        self->setNeedsDisplay();
    });
}

void StoreHouseRefreshControl::stopLoadingAnimation()
{
    if (loadingTimer_)
        loadingTimer_->invalidate();
    loadingTimer_.reset();
}

void StoreHouseRefreshControl::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (progress_ <= 0 && state_ == State::idle)
        return;
    Rect b = bounds();
    Point origin{(b.size.width - wordSize_.width) / 2, (b.size.height - wordSize_.height) / 2};
    StrokeStyle style;
    style.width = settings_.lineWidth;
    style.cap = LineCap::round;
    size_t n = segments_.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& s = segments_[i];
        // Each segment starts moving at its own point of the pull and lands at 1.
        double start = n > 1 ? 0.5 * double(i) / double(n - 1) : 0;
        // Starts are spread from 0 to 0.5, so the divisor is at least 0.5 and every segment
        // reaches 1 at full pull. At progress 0.75 the first segment is at 0.75 and the last at
        // (0.75 - 0.5) / 0.5 = 0.5.
        double t = std::clamp((progress_ - start) / (1 - start), 0.0, 1.0);
        double away = 1 - t;
        Point mid{(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2};
        double angle = s.rotation * away;
        // Turns the point around the segment's own middle and then adds the scatter. Both shrink
        // with away, so at 0 the segment lies exactly in its letter.
        auto place = [&](Point p) {
            double dx = p.x - mid.x, dy = p.y - mid.y;
            return Point{origin.x + mid.x + s.scatter.x * away + dx * std::cos(angle) - dy * std::sin(angle),
                         origin.y + mid.y + s.scatter.y * away + dx * std::sin(angle) + dy * std::cos(angle)};
        };
        Path line;
        line.moveTo(place(s.start));
        line.lineTo(place(s.end));
        double alpha = t;
        if (state_ == State::refreshing) {
            // Reversing counts from the other end: of 5 segments, step 0 lights number 4.
            size_t lit = settings_.reverseLoadingAnimation ? n - 1 - highlighted_ : highlighted_;
            alpha = i == lit ? 1.0 : 0.4;
        }
        Color c = settings_.color;
        // Multiplied in, so a translucent colour from the settings keeps its own transparency.
        c.alpha *= alpha;
        canvas.strokePath(line, c, style);
    }
}

} // namespace kit
