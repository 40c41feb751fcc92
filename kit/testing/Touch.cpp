/*
 * Plays gestures by sending touch events straight to a window and running the main loop after each
 * one, so that handlers have done their queued work before the next event. Finger holds one touch
 * through its phases, from began in the constructor through moves to lift or cancel; the taps,
 * presses and drags are built on it, with step letting time pass between events.
 */
#include "kit/testing/Touch.h"

#include <string>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/Finder.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Event.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {

void send(const std::shared_ptr<Window>& window, const std::shared_ptr<Touch>& touch)
{
    Event event({touch}, Clock::now());
    window->sendEvent(event);
    RunLoop::main().runUntilIdle();
}

// On a real clock this does not wait, it just drains the queue, so the durations of gestures take
// effect under the virtual clock alone.
void step(double seconds)
{
    if (Clock::isVirtual())
        RunLoop::main().advance(seconds);
    else
        RunLoop::main().runUntilIdle();
}

} // namespace

Finger::Finger(const std::shared_ptr<Window>& window, Point at) : window_(window), touch_(std::make_shared<Touch>())
{
    touch_->moveTo(at, Clock::now());
    touch_->moveTo(at, Clock::now());
    touch_->setPhase(Touch::Phase::began);
    send(window_, touch_);
}

void Finger::moveTo(Point to)
{
    touch_->moveTo(to, Clock::now());
    touch_->setPhase(Touch::Phase::moved);
    send(window_, touch_);
}

void Finger::lift()
{
    // The position stays that of the last move; a new timestamp alone lets the time held since
    // then count.
    touch_->setTimestamp(Clock::now());
    touch_->setPhase(Touch::Phase::ended);
    send(window_, touch_);
}

void Finger::cancel()
{
    touch_->setPhase(Touch::Phase::cancelled);
    send(window_, touch_);
}

void tapAt(const std::shared_ptr<Window>& window, Point point)
{
    Finger f(window, point);
    step(0.05);
    f.lift();
}

bool tap(const std::shared_ptr<View>& view)
{
    if (!view)
        return false;
    auto window = view->window();
    if (!window || window->isHidden())
        return false;
    Rect b = view->bounds();
    // The touch goes to the window at this point, not to the view itself. A true answer means that
    // it was sent, not that this view received it.
    tapAt(window, view->convertPoint(b.center(), nullptr));
    return true;
}

bool tapText(const std::string& text)
{
    auto view = findViewByText(text);
    return view && tap(view);
}

bool longPress(const std::shared_ptr<View>& view, double duration)
{
    if (!view || !view->window())
        return false;
    Finger f(view->window(), view->convertPoint(view->bounds().center(), nullptr));
    step(duration);
    f.lift();
    return true;
}

void drag(const std::shared_ptr<Window>& window, Point from, Point to, double duration, int steps)
{
    // At least one move, which also keeps the divisions below from dividing by zero.
    steps = std::max(steps, 1);
    Finger f(window, from);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, so the finger rests at the start for one interval and
        // lifts at the moment of the last move. From x 10 to 130 in 12 steps over 0.3 seconds, it
        // reaches 20 after 0.025 seconds and 130 exactly at the end, where t is 1.
        step(duration / steps);
        double t = double(i) / steps;
        f.moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    f.lift();
}

void edgeSwipe(const std::shared_ptr<Window>& window, double y, double distance, double duration, int steps)
{
    drag(window, {2, y}, {2 + distance, y}, duration, steps);
}

void settleAnimations(double maxSeconds)
{
    RunLoop::main().runUntilIdle();
    // The end is read again each round, since work run at the end of one animation may begin
    // another. The bound on rounds stops a chain that keeps renewing itself.
    for (int i = 0; i < 100 && maxSeconds > 0; ++i) {
        double end = latestAnimationEnd();
        double wait = end - Clock::now();
        if (wait <= 0)
            break;
        // Goes a microsecond past the end so that rounding cannot leave the clock just short of
        // it. With an end 0.3 seconds away and 30 allowed, 0.300001 is spent and 29.699999
        // remains.
        wait = std::min(wait + 1e-6, maxSeconds);
        step(wait);
        maxSeconds -= wait;
    }
    RunLoop::main().runUntilIdle();
}

} // namespace kit::testing
