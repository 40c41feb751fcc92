/*
 * Puts a tick image and a larger button in the corner of a grid tile and passes taps on the button
 * to the delegate. A tap alone leaves the tick as it is: the look changes when setSelected is
 * called, which stores the flag, swaps the image and, if asked, starts the bounce. Positions are
 * worked out from the current bounds in layoutSubviews.
 */
#include "View/Editor/ZPKOverlayImageView.h"

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<ZPKOverlayImageView> ZPKOverlayImageView::create(const kit::Rect& frame)
{
    return kit::create<ZPKOverlayImageView>(frame);
}

void ZPKOverlayImageView::setup()
{
    kit::ImageView::setup();
    setUserInteractionEnabled(true);
    innerImage_ = kit::ImageView::create();
    innerImage_->setImage(kit::Image::named("icon_unselected"));
    addSubview(innerImage_);
    innerButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // The view owns the button and the button keeps this closure, so a strong pointer here would
    // form a cycle and keep both alive.
    std::weak_ptr<ZPKOverlayImageView> weak = kit::sharedFrom(this);
    innerButton_->addTarget(
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto owner = self->delegate.lock())
                owner->tickTaped(*self);
        },
        kit::ControlEvents::touchUpInside);
    addSubview(innerButton_);
}

void ZPKOverlayImageView::layoutSubviews()
{
    kit::ImageView::layoutSubviews();
    kit::Size size = bounds().size;
    // In a 100 x 100 tile the centre lands at 81.25, so the tick spans 70 to 92.5 both ways,
    // inside the target's 60 to 100. Bounds and centre stay independent of the scale that a
    // running bounce puts on the tick.
    innerImage_->setBounds({0, 0, kTickSide, kTickSide});
    innerImage_->setCenter({size.width - kTickInset + kTickSide / 2, size.height - kTickInset + kTickSide / 2});
    innerButton_->setFrame({size.width - kTargetSide, size.height - kTargetSide, kTargetSide, kTargetSide});
}

void ZPKOverlayImageView::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    innerImage_->setImage(kit::Image::named(selected ? "icon_selected" : "icon_unselected"));
    if (!animated)
        return;
    std::weak_ptr<kit::ImageView> weakTick = innerImage_;
    kit::ViewAnimation::animateWithDuration(
        kBounceStepSeconds,
        [weakTick] {
            if (auto tick = weakTick.lock())
                tick->setTransform(kit::AffineTransform::makeScale(1.2, 1.2));
        },
        [weakTick](bool) {
            kit::ViewAnimation::animateWithDuration(kBounceStepSeconds, [weakTick] {
                if (auto tick = weakTick.lock())
                    tick->setTransform(kit::AffineTransform::identity());
            });
        });
}
