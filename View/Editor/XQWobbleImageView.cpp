/*
 * Makes one thumbnail of a row wobble, offer a delete button and follow a finger sideways. The
 * long-press and pan recognisers both feed handleGesture, which moves the thumbnail itself but
 * passes row matters (starting the wobble, swapping) to wobbleDelegate. The pan recogniser is
 * attached by startWobble and detached by stopWobble. originPoint is the home centre: swap
 * requests are measured from it and a finished drag returns to it, so it must be kept current
 * through resetOriginX. After a swap request, resetState has to be called before another can be
 * sent.
 */
#include "View/Editor/XQWobbleImageView.h"

#include <cmath>
#include <limits>

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewAnimation.h"

namespace {

constexpr double kWobbleDeleteSide = 20;
constexpr double kWobbleDeleteRise = 3;
// Seconds for both the button's growth in startWobble and its shrinking in stopWobble.
constexpr double kWobbleGrow = 0.25;
constexpr double kWobbleReturn = 0.25;

// The cast is unchecked, so pass only pointers made from an XQWobbleImageView. A destroyed view
// gives null.
std::shared_ptr<XQWobbleImageView> wobbleViewOf(const std::weak_ptr<kit::View>& weak)
{
    return std::static_pointer_cast<XQWobbleImageView>(weak.lock());
}

} // namespace

std::shared_ptr<XQWobbleImageView> XQWobbleImageView::create(const kit::Rect& frame)
{
    return kit::create<XQWobbleImageView>(frame);
}

void XQWobbleImageView::setup()
{
    XQZoomImageView::setup();
    std::weak_ptr<kit::View> weak = weak_from_this();
    // The view owns its recognisers, so their closures hold it weakly; a strong capture would form
    // a cycle and keep the view alive.
    longPress_ = std::make_shared<kit::LongPressGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        auto self = wobbleViewOf(weak);
        if (!self)
            return;
        // Measured in the row because the thumbnail moves under the finger, which would shift its
        // own coordinates.
        kit::View* row = self->superview().get();
        self->handleGesture(r.state(), r.locationInView(row), true);
    });
    addGestureRecognizer(longPress_);

    deleteButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    deleteButton_->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
    deleteButton_->setFrame({0, -kWobbleDeleteRise, kWobbleDeleteSide, kWobbleDeleteSide});
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(
        [weak] {
            if (auto self = wobbleViewOf(weak))
                self->delTaped();
        },
        kit::ControlEvents::touchUpInside);
    addSubview(deleteButton_);
    originPoint = center();

    panGesture_ = std::make_shared<kit::PanGestureRecognizer>([weak](kit::GestureRecognizer& r) {
        auto self = wobbleViewOf(weak);
        if (!self)
            return;
        kit::View* row = self->superview().get();
        self->handleGesture(r.state(), r.locationInView(row), false);
    });
}

void XQWobbleImageView::layoutSubviews()
{
    XQZoomImageView::layoutSubviews();
    // setImage brings the mask to the front, which would cover the button, so each layout pass
    // raises the button again.
    if (deleteButton_)
        bringSubviewToFront(deleteButton_);
}

void XQWobbleImageView::startWobble()
{
    state = 1;
    auto wobble = kit::BasicAnimation::make("transform");
    kit::Transform3D base = layer().transform();
    // The swing goes from 0.05 below the layer's present rotation to 0.05 above it, so a transform
    // already set is kept.
    wobble->fromValue = base.rotated(-kWobbleAngle);
    wobble->toValue = base.rotated(kWobbleAngle);
    wobble->duration = kWobbleDuration;
    wobble->autoreverses = true;
    wobble->repeatCount = std::numeric_limits<float>::max();
    kit::addAnimation(layer(), wobble, kWobbleAnimationKey);

    deleteButton_->setHidden(false);
    bringSubviewToFront(deleteButton_);
    deleteButton_->setTransform(kit::AffineTransform::makeScale(0.01, 0.01));
    auto button = deleteButton_;
    kit::ViewAnimation::animateWithDuration(kWobbleGrow,
                                            [button] { button->setTransform(kit::AffineTransform::makeScale(1, 1)); });
    addGestureRecognizer(panGesture_);
}

void XQWobbleImageView::stopWobble()
{
    state = 0;
    kit::removeAnimation(layer(), kWobbleAnimationKey);
    auto button = deleteButton_;
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kWobbleGrow, [button] { button->setTransform(kit::AffineTransform::makeScale(0.01, 0.01)); },
        [weak](bool) {
            // A new wobble may have started meanwhile: it keeps its button.
            auto self = wobbleViewOf(weak);
            if (!self || self->state == 1)
                return;
            // Hidden only after the shrinking has been shown; full scale is restored while the
            // button is out of sight.
            self->deleteButton_->setHidden(true);
            self->deleteButton_->setTransform(kit::AffineTransform::makeScale(1, 1));
        });
    removeGestureRecognizer(panGesture_);
}

void XQWobbleImageView::resetOriginX(double x)
{
    // For x = 100 and a width of 80 the home centre becomes 140; its y stays.
    originPoint.x = x + bounds().size.width / 2;
}

void XQWobbleImageView::delTaped()
{
    if (auto delegate = wobbleDelegate.lock())
        delegate->deleteWobbleTaped(*this);
}

void XQWobbleImageView::handleGesture(kit::GestureRecognizer::State phase, kit::Point p, bool longPress)
{
    using State = kit::GestureRecognizer::State;
    switch (phase) {
    case State::began:
        if (auto row = superview())
            row->bringSubviewToFront(shared_from_this());
        lastPoint = p;
        if (longPress)
            if (auto delegate = wobbleDelegate.lock())
                delegate->startAllWobble();
        break;
    case State::changed: {
        setCenter({p.x, center().y});
        // With a width of 80 and home at 140, the request goes out below 60 or above 220, not at
        // exactly 80 away. dragState then blocks repeats.
        if (std::fabs(p.x - originPoint.x) > bounds().size.width && dragState == 0) {
            dragState = 1;
            if (auto delegate = wobbleDelegate.lock())
                delegate->moveAround(p.x < originPoint.x, *this);
        }
        break;
    }
    case State::ended: {
        std::weak_ptr<kit::View> weak = weak_from_this();
        kit::ViewAnimation::animateWithDuration(kWobbleReturn, [weak] {
            // The home is read when this block runs, so a home changed during the drag is where
            // the thumbnail lands.
            if (auto self = wobbleViewOf(weak))
                self->setCenter(self->originPoint);
        });
        break;
    }
    case State::cancelled:
    case State::failed:
        if (longPress)
            stopWobble();
        break;
    case State::possible: break;
    }
}

std::shared_ptr<kit::View> XQWobbleImageView::hitTest(kit::Point point, const kit::Event* event)
{
    // Checked before the ordinary hit test, so this corner also claims points up to 5 outside the
    // thumbnail's top and left edges.
    if (state == 1 && point.x > -5 && point.x < 10 && point.y > -5 && point.y < 10)
        return deleteButton_;
    return XQZoomImageView::hitTest(point, event);
}
