/*
 * Turns touches into gestures: a recognizer tracks its touches, judges their movement and asks
 * setState for its next state. Going from possible to began or ended is arbitrated there, against
 * the delegate, controls under the touch and the other participants of the gesture arena; other
 * changes go straight to transition, which runs the actions or reports a failure. A recognizer
 * that has to wait for another keeps its wish in waitingFor_, and resolveWaiting asks again.
 * Subclasses keep their baselines in window coordinates, and reset clears the sequence for the
 * next one.
 */
#include "kit/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/ui/Control.h"
#include "kit/ui/Event.h"
#include "kit/ui/GestureArena.h"
#include "kit/ui/View.h"

namespace kit {

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    if (timer_)
        RunLoop::main().cancel(timer_);
}

std::shared_ptr<View> GestureRecognizer::view() const
{
    return view_.lock();
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling in the middle of a gesture finishes it: an active one is cancelled, which its
    // actions hear about, and an undecided one fails, which releases the recognizers waiting for
    // it.
    if (!enabled_) {
        if (isActive())
            transition(State::cancelled);
        else if (state_ == State::possible && !touches_.empty())
            transition(State::failed);
    }
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (other)
        requiredToFail_.push_back(other);
}

// The average of the tracked touches, so it jumps when a finger is added or lifted. Without
// touches it is the zero point.
Point GestureRecognizer::locationInView(const View* view) const
{
    if (touches_.empty())
        return {};
    Point sum;
    for (const auto& t : touches_)
        sum = sum + t->locationInView(view);
    return sum * (1.0 / double(touches_.size()));
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const
{
    return index < touches_.size() ? touches_[index]->locationInView(view) : Point{};
}

void GestureRecognizer::track(const TouchSet& touches)
{
    // A touch that is already tracked is not added twice, which would give it double weight in
    // locationInView.
    for (const auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end())
            touches_.push_back(t);
}

void GestureRecognizer::untrack(const TouchSet& touches)
{
    for (const auto& t : touches)
        std::erase(touches_, t);
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&)
{
    track(touches);
}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    untrack(touches);
}
void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event&)
{
    untrack(touches);
    if (isActive())
        setState(State::cancelled);
    else if (state_ == State::possible)
        setState(State::failed);
}

// Sets the state directly rather than through transition, so no action runs and the arena is not
// told. Overrides call this first and then clear their own fields.
void GestureRecognizer::reset()
{
    cancelTimer();
    state_ = State::possible;
    touches_.clear();
    waitingFor_.reset();
}

// Keeps at most one timer: scheduling again replaces the pending one. The callback holds the
// recognizer weakly while it waits and strongly while the task runs, which is why subclass tasks
// can capture a plain this.
void GestureRecognizer::scheduleTimer(double seconds, std::function<void()> task)
{
    cancelTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().schedule(Clock::now() + seconds, [weak, task] {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before the task, so that the task can schedule a new timer without its id being
        // overwritten here.
        self->timer_ = 0;
        task();
        // The task may have finished the recognizer with no touch event at hand, so finished
        // participants are swept out here.
        gesture_arena::sweep();
    });
}

void GestureRecognizer::cancelTimer()
{
    if (timer_)
        RunLoop::main().cancel(timer_);
    timer_ = 0;
}

// Any of three sources is enough: the explicit list, this recognizer's delegate, or the other's
// delegate asked from its own side.
bool GestureRecognizer::requiresFailureOf(GestureRecognizer& other)
{
    for (const auto& w : requiredToFail_)
        if (w.lock().get() == &other)
            return true;
    if (auto d = delegate_.lock(); d && d->shouldRequireFailureOfGestureRecognizer(*this, other))
        return true;
    if (auto d = other.delegate_.lock(); d && d->shouldBeRequiredToFailByGestureRecognizer(other, *this))
        return true;
    return false;
}

// One consenting delegate, on either side, is enough for both to recognize together.
bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other)
{
    if (auto d = delegate_.lock(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other))
        return true;
    if (auto d = other.delegate_.lock(); d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this))
        return true;
    return false;
}

namespace {

// A control under the touch keeps a plain single tap of a recognizer on one of its ancestors from
// beginning, so the control's own action runs (as on the platform).
bool controlRefuses(GestureRecognizer& recognizer)
{
    auto* tap = dynamic_cast<TapGestureRecognizer*>(&recognizer);
    if (!tap || tap->numberOfTapsRequired != 1 || tap->numberOfTouchesRequired != 1)
        return false;
    auto own = recognizer.view();
    for (const auto& t : recognizer.trackedTouches()) {
        // Walks up from the touched view and stops below the recognizer's own view, so a control
        // that carries the tap recognizer itself does not refuse it.
        for (auto v = t->view(); v && v != own; v = v->superview()) {
            auto* control = dynamic_cast<Control*>(v.get());
            // A disabled control, or one that has no events registered, lets the tap through.
            if (control && control->isEnabled() && control->allControlEvents() != 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Decides whether a gesture may start. The checks run from refusal, through required failures and
// active rivals, to failing the undecided rivals; that last step comes after the others so that a
// recognizer that loses or waits leaves its rivals untouched.
void GestureRecognizer::setState(State next)
{
    // An action may drop the last outside reference, so the recognizer holds itself until the call
    // ends. It must therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    // Only a start competes. Ending, changing or cancelling a gesture that has begun, or failing,
    // needs no permission.
    const bool starting = state_ == State::possible && (next == State::began || next == State::ended);
    if (!starting) {
        transition(next);
        return;
    }
    auto d = delegate_.lock();
    if (controlRefuses(*this) || (d && !d->gestureRecognizerShouldBegin(*this))) {
        transition(State::failed);
        return;
    }
    // participants() returns a copy, so transitions inside these loops can change the arena
    // without breaking the iteration.
    for (const auto& other : gesture_arena::participants()) {
        if (other.get() == this || !requiresFailureOf(*other))
            continue;
        if (other->state() == State::possible) {
            // Stays possible for now. A single tap that requires a double tap to fail parks
            // State::ended here when its finger lifts, and recognizes once the double tap has
            // failed.
            waitingFor_ = next; // decided when the other fails or wins
            return;
        }
        // The one that had to fail has succeeded instead, so this one loses.
        if (other->isActive() || other->state() == State::ended) {
            transition(State::failed);
            return;
        }
    }
    for (const auto& other : gesture_arena::participants()) {
        if (other.get() == this || canRecognizeSimultaneouslyWith(*other))
            continue;
        if (other->isActive()) {
            transition(State::failed); // the one that began first keeps the touches
            return;
        }
    }
    for (const auto& other : gesture_arena::participants()) {
        if (other.get() == this || canRecognizeSimultaneouslyWith(*other))
            continue;
        // Uses transition, as a failure needs no arbitration; the state check leaves finished
        // rivals as they are.
        if (other->state() == State::possible)
            other->transition(State::failed);
    }
    transition(next);
}

// Asks again for the start that was put off. The whole arbitration is repeated, including the
// delegate's answer, because the arena may have changed meanwhile.
void GestureRecognizer::resolveWaiting()
{
    if (!waitingFor_ || state_ != State::possible)
        return;
    State wanted = *waitingFor_;
    // Cleared before setState, which may store the wish again if another required recognizer is
    // still undecided.
    waitingFor_.reset();
    setState(wanted);
}

void GestureRecognizer::transition(State next)
{
    // Repeating a state does nothing, except for changed, which sends the actions anew for each
    // movement.
    if (state_ == next && next != State::changed)
        return;
    state_ = next;
    switch (next) {
    // A failure runs no actions. It drops the timer and any parked start before the arena looks at
    // the waiting recognizers again.
    case State::failed:
        cancelTimer();
        waitingFor_.reset();
        gesture_arena::failed(*this);
        return;
    case State::began:
    case State::ended:
        // The views lose their touches before the actions run, so an action finds them already
        // cancelled.
        if (cancelsTouchesInView)
            gesture_arena::cancelViewTouches(*this);
        [[fallthrough]];
    case State::changed:
    case State::cancelled: sendActions(); return;
    case State::possible: return;
    }
}

void GestureRecognizer::sendActions()
{
    auto keep = shared_from_this();
    // Iterates over a copy, since an action may add another target and make actions_ reallocate.
    auto actions = actions_;
    for (auto& a : actions)
        a(*this);
}

// --- Tap ---------------------------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    // A new finger came in time, so the limit on the pause between taps no longer applies.
    cancelTimer();
    waitingForNextTap_ = false;
    // Remembers the most fingers held at once during this tap; by the time the last one lifts the
    // others may be gone.
    maxTouches_ = std::max(maxTouches_, trackedTouches().size());
    if (maxTouches_ > size_t(numberOfTouchesRequired)) {
        setState(State::failed);
        return;
    }
    // Set during the first tap only, so movement in later taps is measured from where the first
    // one landed. With several fingers it is retaken as each lands: touches at x 0 and then 100
    // move it to 50.
    if (taps_ == 0)
        start_ = locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    (void)touches;
    (void)event;
    Point p = locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement)
        setState(State::failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    // Decide while the lifted touches are still held, so the checks before recognizing see them.
    size_t remaining = trackedTouches().size();
    // Counts the fingers that stay down, ignoring lifted touches that are not tracked here.
    for (const auto& t : touches)
        if (std::find(trackedTouches().begin(), trackedTouches().end(), t) != trackedTouches().end())
            --remaining;
    if (remaining != 0 || state() != State::possible) {
        GestureRecognizer::touchesEnded(touches, event);
        return;
    }
    // Too few fingers took part: a two-finger tap made with one finger fails here.
    if (maxTouches_ != size_t(numberOfTouchesRequired)) {
        setState(State::failed);
        GestureRecognizer::touchesEnded(touches, event);
        return;
    }
    // The next tap of the series counts its fingers afresh.
    maxTouches_ = 0;
    // With two taps required, the first lift makes taps_ 1 and starts the timer below; the second
    // makes it 2 and recognizes.
    if (++taps_ >= numberOfTapsRequired) {
        setState(State::ended);
        GestureRecognizer::touchesEnded(touches, event);
        return;
    }
    GestureRecognizer::touchesEnded(touches, event);
    waitingForNextTap_ = true;
    // If no further tap comes in time the series fails, which also lets a recognizer that waits
    // for this one go ahead.
    scheduleTimer(maximumTapInterval, [this] {
        if (state() == State::possible)
            setState(State::failed);
    });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    taps_ = 0;
    maxTouches_ = 0;
    waitingForNextTap_ = false;
}

// --- Long press ----------------------------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > size_t(numberOfTouchesRequired)) {
        // An extra finger cancels a press that has begun but merely fails one that has not.
        setState(isActive() ? State::cancelled : State::failed);
        return;
    }
    // The time runs from the moment the last required finger lands, and movement is measured from
    // the centre of the fingers at that moment.
    if (trackedTouches().size() == size_t(numberOfTouchesRequired)) {
        start_ = locationInView(nullptr);
        scheduleTimer(minimumPressDuration, [this] {
            if (state() == State::possible)
                setState(State::began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    // The movement limit holds only until the press begins; after that, movement is reported as
    // changed, however far it goes.
    if (state() == State::possible) {
        Point p = locationInView(nullptr);
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement)
            setState(State::failed);
        return;
    }
    if (isActive())
        setState(State::changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // Lifting any finger before the time is up fails the press. Once begun, it ends with the last
    // finger.
    if (state() == State::possible) {
        setState(State::failed);
        return;
    }
    if (isActive() && trackedTouches().empty())
        setState(State::ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
}

// --- Pan -----------------------------------------------------------------------------------------------

namespace {
// Converts a window-space vector into `view`'s coordinate scale (no translation).
Point vectorInView(Point v, const View* view)
{
    if (!view)
        return v;
    // Converting both ends and subtracting cancels the view's offset. For an unscaled view at x
    // 100, 0 becomes -100 and 30 becomes -70, so the difference is still 30.
    Point a = view->convertPointFromView({0, 0}, nullptr);
    Point b = view->convertPointFromView(v, nullptr);
    return b - a;
}
} // namespace

Point PanGestureRecognizer::translationInView(const View* view) const
{
    // Read from the samples and not from the touches, so the translation is still there after the
    // fingers have lifted.
    Point now = samples_.empty() ? origin_ : samples_.back().p;
    return vectorInView(now - origin_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    Point now = samples_.empty() ? origin_ : samples_.back().p;
    Point inWindow = translation;
    if (view) {
        Point a = view->convertPoint({0, 0}, nullptr);
        Point b = view->convertPoint(translation, nullptr);
        inWindow = b - a;
    }
    // Moves the origin and leaves the samples alone, so the velocity is unaffected. At x 150 with
    // the origin at 100 the translation is 50; setting it to 0 moves the origin to 150.
    origin_ = now - inWindow;
}

// The average speed over about the last 0.1 seconds, from the oldest sample in that span to the
// newest. With 16 points covered in 0.08 seconds it is 200 points per second.
Point PanGestureRecognizer::velocityInView(const View* view) const
{
    if (samples_.size() < 2)
        return {};
    const Sample& last = samples_.back();
    const Sample* first = &samples_.front();
    for (const auto& s : samples_)
        if (last.t - s.t <= 0.1) {
            first = &s;
            break;
        }
    // After a pause longer than 0.1 seconds the newest sample is alone in the span, so the one
    // before it is used, and the long gap gives a low speed.
    if (first == &last)
        first = &samples_[samples_.size() - 2];
    double dt = last.t - first->t;
    // Samples with the same timestamp would divide by zero.
    if (dt <= 0)
        return {};
    return vectorInView((last.p - first->p) * (1.0 / dt), view);
}

bool PanGestureRecognizer::shouldBeginWithMovement(Point, Point delta)
{
    return std::hypot(delta.x, delta.y) >= hysteresis;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > maximumNumberOfTouches) {
        // One finger too many ends an active pan normally instead of cancelling it.
        setState(isActive() ? State::ended : State::failed);
        return;
    }
    Point p = locationInView(nullptr);
    // Only the first finger sets the starting point; later ones add a sample.
    if (state() == State::possible && samples_.empty())
        startLocation_ = p;
    samples_.push_back({event.timestamp(), p});
    if (!isActive())
        origin_ = p;
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    Point p = locationInView(nullptr);
    samples_.push_back({event.timestamp(), p});
    // Drops the oldest 32 once there are 65, which bounds the memory of a long pan and keeps 33
    // recent samples for the velocity.
    if (samples_.size() > 64)
        samples_.erase(samples_.begin(), samples_.begin() + 32);
    if (state() == State::possible) {
        if (trackedTouches().size() < minimumNumberOfTouches)
            return;
        Point delta = p - startLocation_;
        // An override may fail the recognizer inside this call, so the state can have changed when
        // it returns false.
        if (!shouldBeginWithMovement(startLocation_, delta)) {
            if (state() == State::failed)
                return;
            return;
        }
        // Set before the actions run, so the first translation includes the distance covered
        // before the pan began: one that begins 12 points from its start reports 12, not 0.
        origin_ = startLocation_;
        setState(State::began);
        return;
    }
    if (isActive())
        setState(State::changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    // Sampled before the lifted touches are dropped, while they still count towards the location.
    samples_.push_back({event.timestamp(), locationInView(nullptr)});
    GestureRecognizer::touchesEnded(touches, event);
    if (!trackedTouches().empty())
        return;
    if (isActive())
        setState(State::ended);
    else if (state() == State::possible)
        setState(State::failed);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    samples_.clear();
    origin_ = startLocation_ = {};
}

// Compares in window coordinates, with the view's bounds converted. With a right edge at 400 and
// an edgeWidth of 20, a start at x 385 is 15 away and counts as near. One enabled edge is enough.
bool ScreenEdgePanGestureRecognizer::startsNearEdge(Point start) const
{
    auto v = view();
    Rect area = v ? v->convertRect(v->bounds(), nullptr) : Rect{};
    return ((edges & Edges::left) && start.x - area.minX() <= edgeWidth) ||
           ((edges & Edges::right) && area.maxX() - start.x <= edgeWidth) ||
           ((edges & Edges::top) && start.y - area.minY() <= edgeWidth) ||
           ((edges & Edges::bottom) && area.maxY() - start.y <= edgeWidth);
}

void ScreenEdgePanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    PanGestureRecognizer::touchesBegan(touches, event);
    // Fails on touch-down and not at the first movement, so that recognizers waiting for this one
    // need not wait longer.
    if (state() == State::possible && trackedTouches().size() == 1 && !startsNearEdge(locationInView(nullptr)))
        setState(State::failed);
}

// Begins only for a drag that starts near an enabled edge and heads inwards from it. In a corner,
// the direction of either enabled edge will do.
bool ScreenEdgePanGestureRecognizer::shouldBeginWithMovement(Point start, Point delta)
{
    auto v = view();
    Rect area = v ? v->convertRect(v->bounds(), nullptr) : Rect{};
    bool nearEdge = false;
    bool rightWay = false;
    if ((edges & Edges::left) && start.x - area.minX() <= edgeWidth) {
        nearEdge = true;
        // Inwards has to be the main direction: from the left edge (12, 5) passes, while (5, 12)
        // does not.
        rightWay = rightWay || (delta.x > 0 && std::fabs(delta.x) >= std::fabs(delta.y));
    }
    if ((edges & Edges::right) && area.maxX() - start.x <= edgeWidth) {
        nearEdge = true;
        rightWay = rightWay || (delta.x < 0 && std::fabs(delta.x) >= std::fabs(delta.y));
    }
    if ((edges & Edges::top) && start.y - area.minY() <= edgeWidth) {
        nearEdge = true;
        rightWay = rightWay || (delta.y > 0 && std::fabs(delta.y) >= std::fabs(delta.x));
    }
    if ((edges & Edges::bottom) && area.maxY() - start.y <= edgeWidth) {
        nearEdge = true;
        rightWay = rightWay || (delta.y < 0 && std::fabs(delta.y) >= std::fabs(delta.x));
    }
    if (!nearEdge) {
        setState(State::failed);
        return false;
    }
    // Checked before the direction, so that a small jitter the wrong way does not fail the
    // gesture.
    if (std::hypot(delta.x, delta.y) < hysteresis)
        return false;
    if (!rightWay) {
        setState(State::failed);
        return false;
    }
    return true;
}

// --- Pinch and rotation ----------------------------------------------------------------------------

double PinchGestureRecognizer::spread() const
{
    // Measured between the first two tracked touches; a third finger has no effect on it.
    if (trackedTouches().size() < 2)
        return 0;
    Point a = locationOfTouch(0, nullptr), b = locationOfTouch(1, nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Makes the present spread stand for the given scale. Set to 1 with the fingers 200 apart, moving
// them to 300 apart gives 1.5.
void PinchGestureRecognizer::setScale(double scale)
{
    scale_ = scale;
    baseScale_ = scale;
    baseSpread_ = spread();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() == 2) {
        baseSpread_ = spread();
        baseScale_ = scale_;
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    // The baseline is a divisor below, so two fingers on the same point are left out.
    if (trackedTouches().size() < 2 || baseSpread_ <= 0)
        return;
    double s = baseScale_ * spread() / baseSpread_;
    double dt = event.timestamp() - lastTime_;
    // Needs the previous scale and time, so it is worked out before either is replaced.
    velocity_ = dt > 0 ? (s - scale_) / dt : 0;
    lastTime_ = event.timestamp();
    if (state() == State::possible) {
        // The spread has to change by at least 4 points before the pinch may begin.
        if (std::fabs(spread() - baseSpread_) < 4)
            return;
        scale_ = s;
        setState(State::began);
        return;
    }
    scale_ = s;
    if (isActive())
        setState(State::changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // With fewer than two fingers left an active pinch ends, but an undecided one stays possible
    // until the last finger lifts, as a second may still land.
    if (trackedTouches().size() >= 2)
        return;
    if (isActive())
        setState(State::ended);
    else if (state() == State::possible && trackedTouches().empty())
        setState(State::failed);
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

void PinchGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    scale_ = 1;
    velocity_ = 0;
    baseSpread_ = 0;
    baseScale_ = 1;
}

double RotationGestureRecognizer::angle() const
{
    if (trackedTouches().size() < 2)
        return 0;
    Point a = locationOfTouch(0, nullptr), b = locationOfTouch(1, nullptr);
    return std::atan2(b.y - a.y, b.x - a.x);
}

// Makes the present angle of the fingers stand for the given rotation, from which later movement
// continues.
void RotationGestureRecognizer::setRotation(double rotation)
{
    rotation_ = rotation;
    baseRotation_ = rotation;
    baseAngle_ = angle();
}

void RotationGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() == 2) {
        baseAngle_ = angle();
        baseRotation_ = rotation_;
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    if (trackedTouches().size() < 2)
        return;
    double d = angle() - baseAngle_;
    // Brings the difference into -pi to pi, since atan2 jumps there. From 3.0 to -3.0 the raw
    // difference is -6.0, which becomes about 0.28, the short way round.
    while (d > kPi)
        d -= 2 * kPi;
    while (d < -kPi)
        d += 2 * kPi;
    double r = baseRotation_ + d;
    double dt = event.timestamp() - lastTime_;
    velocity_ = dt > 0 ? (r - rotation_) / dt : 0;
    lastTime_ = event.timestamp();
    if (state() == State::possible) {
        // About 4 degrees of turning are needed before the rotation may begin.
        if (std::fabs(d) < 0.07)
            return;
        rotation_ = r;
        setState(State::began);
        return;
    }
    rotation_ = r;
    if (isActive())
        setState(State::changed);
}

void RotationGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // Same rule as for the pinch: active ends below two fingers, undecided fails at none.
    if (trackedTouches().size() >= 2)
        return;
    if (isActive())
        setState(State::ended);
    else if (state() == State::possible && trackedTouches().empty())
        setState(State::failed);
}

void RotationGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

void RotationGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    rotation_ = 0;
    velocity_ = 0;
}

// --- Swipe ---------------------------------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (trackedTouches().size() > size_t(numberOfTouchesRequired)) {
        setState(State::failed);
        return;
    }
    // Retaken as each finger lands, so distance and time count from the last one.
    start_ = locationInView(nullptr);
    startTime_ = event.timestamp();
}

// Splits the movement into a part along its main axis and a part across it, then fails, recognizes
// or stays undecided. When ending is true there is no later chance, so undecided becomes failed.
void SwipeGestureRecognizer::check(bool ending)
{
    if (state() != State::possible)
        return;
    Point d = locationInView(nullptr) - start_;
    double along = 0, across = 0;
    if (std::fabs(d.x) >= std::fabs(d.y)) {
        along = std::fabs(d.x);
        across = std::fabs(d.y);
        uint32_t dir = d.x > 0 ? Direction::right : Direction::left;
        // Below 10 points the direction is not judged yet.
        if (along >= 10 && !(direction & dir)) {
            setState(State::failed);
            return;
        }
    } else {
        along = std::fabs(d.y);
        across = std::fabs(d.x);
        uint32_t dir = d.y > 0 ? Direction::down : Direction::up;
        if (along >= 10 && !(direction & dir)) {
            setState(State::failed);
            return;
        }
    }
    // The sideways allowance grows with the distance: at 60 along it is 60 * 0.6 + 10 = 46, so 20
    // across passes and 50 fails. startTime_ is an event timestamp, so events must be stamped on
    // the same clock as Clock::now().
    if (Clock::now() - startTime_ > maximumDuration || across > along * 0.6 + 10) {
        setState(State::failed);
        return;
    }
    // Recognizes as soon as the distance is reached, without waiting for the fingers to lift.
    if (along >= minimumDistance && trackedTouches().size() == size_t(numberOfTouchesRequired)) {
        setState(State::ended);
        return;
    }
    if (ending)
        setState(State::failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    check(false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    // Runs before the touches are dropped, because it needs their location and number. The first
    // lift therefore settles the swipe.
    check(true);
    GestureRecognizer::touchesEnded(touches, event);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
}

} // namespace kit
