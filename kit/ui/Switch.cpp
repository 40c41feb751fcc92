/*
 * Draws an on/off switch from a round-ended track and a thumb, and flips it on a tap. The state
 * and colour setters store their value and call refresh, which derives colours, thumb position and
 * alpha from the stored fields, so nothing else has to be kept in step.
 */
#include "kit/ui/Switch.h"

#include "kit/ui/Event.h"
#include "kit/ui/ViewAnimation.h"

namespace kit {

std::shared_ptr<Switch> Switch::create(const Rect& frame)
{
    return kit::create<Switch>(frame);
}

// Only the frame's origin is used; a frame of 100 x 50 still gives 51 x 31.
Switch::Switch(const Rect& frame) : Control({frame.origin, Size{51, 31}}) {}

void Switch::setup()
{
    Control::setup();
    track_ = View::create({0, 0, 51, 31});
    track_->layer().setCornerRadius(15.5);
    track_->layer().setBorderWidth(1.5);
    track_->setUserInteractionEnabled(false);
    thumb_ = View::create({0, 0, 27, 27});
    thumb_->layer().setCornerRadius(13.5);
    thumb_->layer().setShadowOpacity(0.25);
    thumb_->layer().setShadowOffset({0, 2});
    thumb_->setUserInteractionEnabled(false);
    addSubview(track_);
    addSubview(thumb_);
    refresh();
}

void Switch::setOn(bool on, bool animated)
{
    if (on_ == on)
        return;
    on_ = on;
    if (animated)
        ViewAnimation::animateWithDuration(0.25, [&] { refresh(); });
    else
        refresh();
}

void Switch::setOnTintColor(const Color& color)
{
    onTint_ = color;
    refresh();
}

void Switch::setThumbTintColor(const Color& color)
{
    thumbTint_ = color;
    refresh();
}

void Switch::refresh()
{
    track_->setBackgroundColor(on_ ? onTint_ : Color::whiteColor());
    track_->layer().setBorderColor(on_ ? onTint_ : Color::fromWhite(0.9));
    thumb_->setBackgroundColor(thumbTint_);
    // 22 leaves the same 2 point gap on the right: 51 - 27 - 2.
    thumb_->setFrame({on_ ? 22.0 : 2.0, 2, 27, 27});
    setAlpha(isEnabled() ? 1 : 0.5);
}

void Switch::layoutSubviews()
{
    track_->setFrame(bounds());
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event*)
{
    if (!touch || !isEnabled() || !isInsideForTracking(touch->locationInView(this)))
        return;
    // The state changes before the event goes out, so handlers read the new isOn().
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEvents::valueChanged);
}

} // namespace kit
