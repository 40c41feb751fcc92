/*
 * Draws a translucent ring under a small white point and runs an endless scale-and-fade animation
 * on the ring's layer. Direct calls and the two notifications both end in startAnimation and
 * stopAnimation, where animating_ turns a repeated start or stop into a no-op.
 */
#include "View/Publish/XQAnimateDotView.h"

#include "kit/ui/Animation.h"

namespace {

constexpr const char* kPulseKey = "dotPulse";

} // namespace

std::shared_ptr<XQAnimateDotView> XQAnimateDotView::create()
{
    return kit::create<XQAnimateDotView>();
}

XQAnimateDotView::XQAnimateDotView() : kit::View({0, 0, kSide, kSide}) {}

void XQAnimateDotView::setup()
{
    kit::View::setup();
    setUserInteractionEnabled(false);
    ring_ = kit::View::create({0, 0, kSide, kSide});
    ring_->setBackgroundColor(kit::Color::fromRGB255(255, 255, 255, 0.5));
    ring_->layer().setCornerRadius(kSide / 2);
    addSubview(ring_);
    // Centred in the 10-point side, (10 - 5) / 2 = 2.5, and added after the ring so that it is
    // drawn on top.
    point_ = kit::View::create({2.5, 2.5, 5, 5});
    point_->setBackgroundColor(kit::Color::whiteColor());
    point_->layer().setCornerRadius(2.5);
    addSubview(point_);

    // The observers hold the view weakly, so being registered with the centre does not keep it
    // alive.
    std::weak_ptr<View> weak = weak_from_this();
    auto& centre = kit::NotificationCenter::defaultCenter();
    startToken_ = centre.addObserver("kNotificationTagDotAnimationStart", [weak](const kit::Notification&) {
        if (auto self = std::static_pointer_cast<XQAnimateDotView>(weak.lock()))
            self->startAnimation();
    });
    // Names are matched as text, so this spelling has to stay identical to the one the sender
    // posts.
    stopToken_ = centre.addObserver("kNotificaitonTagDotAnimationStop", [weak](const kit::Notification&) {
        if (auto self = std::static_pointer_cast<XQAnimateDotView>(weak.lock()))
            self->stopAnimation();
    });
}

void XQAnimateDotView::startAnimation()
{
    if (animating_)
        return;
    animating_ = true;
    auto grow = kit::BasicAnimation::make("transform.scale");
    grow->fromValue = 1.0;
    grow->toValue = 1.8;
    auto fade = kit::BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    auto group = kit::AnimationGroup::make();
    // Both run in step: the ring grows from 10 to 18 points across and is fully transparent when
    // the next beat starts small again.
    group->animations = {grow, fade};
    group->duration = 1.0;
    group->repeatCount = kit::Animation::repeatForever;
    kit::addAnimation(ring_->layer(), group, kPulseKey);
}

void XQAnimateDotView::stopAnimation()
{
    if (!animating_)
        return;
    animating_ = false;
    kit::removeAnimation(ring_->layer(), kPulseKey);
}
