/*
 * Turns a tap into a focus point for the recorder and animates a small frame at that place. setup
 * builds the hidden frame and the tap recognizer, which calls focusAtPoint. That method stores the
 * point as a fraction of the view's size and starts a chain of shrink, hold and fade. Each call
 * takes a new serial number, which the chain's completions compare so that an earlier tap cannot
 * hide the frame of a later one.
 */
#include "kit/media/RecorderFocusView.h"

#include <algorithm>

#include "kit/base/Create.h"
#include "kit/media/Recorder.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewAnimation.h"

namespace kit {

namespace {

constexpr double kFrameSide = 80; // points
constexpr double kShrink = 0.25;  // seconds from the larger frame into place
constexpr double kHold = 1.0;     // seconds the frame stays
constexpr double kFade = 0.25;    // seconds of the fade

} // namespace

std::shared_ptr<RecorderFocusView> RecorderFocusView::create(const Rect& frame)
{
    return kit::create<RecorderFocusView>(frame);
}

RecorderFocusView::RecorderFocusView(const Rect& frame) : View(frame) {}

void RecorderFocusView::setup()
{
    View::setup();
    setBackgroundColor(Color::clearColor());
    focusFrame_ = View::create({0, 0, kFrameSide, kFrameSide});
    focusFrame_->setBackgroundColor(Color::clearColor());
    focusFrame_->layer().setBorderWidth(1.5);
    focusFrame_->layer().setBorderColor(Color(1.0, 0.8, 0.2, 1));
    focusFrame_->setUserInteractionEnabled(false);
    focusFrame_->setHidden(true);
    addSubview(focusFrame_);

    // The view holds the recognizer, so its handler refers back weakly to avoid a cycle.
    std::weak_ptr<RecorderFocusView> weak = kit::sharedFrom(this);
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->focusAtPoint(tap.locationInView(self.get()));
    }));
}

void RecorderFocusView::focusAtPoint(Point point)
{
    Size size = bounds().size;
    // An empty view has no unit square, and the divisions below need a size above zero.
    if (size.width <= 0 || size.height <= 0)
        return;
    if (auto recorder = recorder_.lock())
        recorder->focusPointOfInterest = {std::clamp(point.x / size.width, 0.0, 1.0),
                                          std::clamp(point.y / size.height, 0.0, 1.0)};

    uint64_t serial = ++serial_;
    focusFrame_->setHidden(false);
    focusFrame_->setAlpha(1);
    focusFrame_->setCenter(point);
    focusFrame_->setTransform(AffineTransform::makeScale(1.4, 1.4));
    std::weak_ptr<RecorderFocusView> weak = kit::sharedFrom(this);
    ViewAnimation::animateWithDuration(
        kShrink, [frame = focusFrame_] { frame->setTransform(AffineTransform()); },
        [weak, serial](bool) {
            auto self = weak.lock();
            // A newer tap has taken over the frame and runs its own fade.
            if (!self || self->serial_ != serial)
                return;
            // The hold is the delay before the fade begins.
            ViewAnimation::animateWithDuration(
                kFade, kHold, 0, [frame = self->focusFrame_] { frame->setAlpha(0); },
                [weak, serial](bool) {
                    auto self = weak.lock();
                    if (self && self->serial_ == serial)
                        self->focusFrame_->setHidden(true);
                });
        });
}

} // namespace kit
