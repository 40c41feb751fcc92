/*
 * Turns raw touches into control state, calls to the tracking hooks and actions run for control
 * events. The touch methods update touchInside_, tracking_ and the highlight first and send events
 * afterwards, so an action that queries the control sees the new state. The state setters report
 * through stateDidChange, and only on a real change. Hooks and actions run foreign code, so the
 * touch methods hold a shared reference to the control until they return.
 */
#include "kit/ui/Control.h"

#include <algorithm>

#include "kit/ui/Event.h"

namespace kit {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Clears the field directly instead of calling setHighlighted, so disabling a highlighted
    // control gives one stateDidChange and not two.
    if (!enabled_)
        highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

uint32_t Control::state() const
{
    uint32_t s = ControlState::normal;
    if (highlighted_)
        s |= ControlState::highlighted;
    if (!enabled_)
        s |= ControlState::disabled;
    if (selected_)
        s |= ControlState::selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    vAlign_ = a;
    setNeedsLayout();
}

uint64_t Control::addTarget(Action action, uint32_t events)
{
    uint64_t token = nextToken_++;
    targets_.push_back({token, std::move(action), events});
    return token;
}

void Control::removeTarget(uint64_t token)
{
    std::erase_if(targets_, [&](const Target& t) { return t.token == token; });
}

void Control::removeAllTargets()
{
    targets_.clear();
}

uint32_t Control::allControlEvents() const
{
    uint32_t all = 0;
    for (const auto& t : targets_)
        all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(uint32_t events)
{
    auto keep = shared_from_this();
    // An action removed during this loop still runs in it, and one added waits for the next send.
    auto targets = targets_; // an action may change the list
    for (const auto& t : targets)
        if ((t.events & events) && t.action)
            t.action();
}

bool Control::isInsideForTracking(Point p) const
{
    // Negative insets grow the rectangle: bounds 100 wide reach from -70 to 170, so x = 160 is
    // inside and x = 180 is not.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(p);
}

bool Control::beginTrackingWithTouch(const Touch&, const Event*)
{
    return true;
}
bool Control::continueTrackingWithTouch(const Touch&, const Event*)
{
    return true;
}
void Control::endTrackingWithTouch(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (touches.empty() || !enabled_)
        return;
    auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    touchInside_ = true;
    // A false answer only silences the later hooks; the highlight and the control events go on for
    // this touch.
    tracking_ = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    sendActionsForControlEvents(touch.tapCount() > 1 ? (ControlEvents::touchDown | ControlEvents::touchDownRepeat)
                                                     : ControlEvents::touchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (touches.empty() || !enabled_)
        return;
    auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    bool wasInside = touchInside_;
    touchInside_ = isInsideForTracking(touch.locationInView(this));
    setHighlighted(touchInside_);
    if (tracking_)
        tracking_ = continueTrackingWithTouch(touch, event);
    // The enter or exit bit joins the drag bit in one send, so an action registered for both runs
    // once per move.
    uint32_t events = touchInside_ ? ControlEvents::touchDragInside : ControlEvents::touchDragOutside;
    if (wasInside != touchInside_)
        events |= touchInside_ ? ControlEvents::touchDragEnter : ControlEvents::touchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (touches.empty())
        return;
    auto keep = shared_from_this();
    const Touch& touch = *touches.front();
    touchInside_ = isInsideForTracking(touch.locationInView(this));
    if (tracking_)
        endTrackingWithTouch(&touch, event);
    tracking_ = false;
    setHighlighted(false);
    // A control disabled during the touch still gets its end hook and loses the highlight, but
    // sends no up event.
    if (!enabled_)
        return;
    sendActionsForControlEvents(touchInside_ ? ControlEvents::touchUpInside : ControlEvents::touchUpOutside);
    // Reset after the send, so that an up action can still read from isTouchInside() where the
    // finger lifted.
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const Event* event)
{
    auto keep = shared_from_this();
    if (tracking_)
        cancelTrackingWithEvent(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvents::touchCancel);
}

} // namespace kit
