/*
 * Draws a small dot whose inner circle pulses, driven by direct calls or by two broadcasts. setup
 * builds the circles and registers the observers, which forward to startAnimation and
 * stopAnimation. startAnimation checks that the dot is placed, then addAnimation puts a keyframe
 * animation on the inner layer under kPulseKey, the key isAnimating looks up. animationViews is a
 * separate beat made of chained steps, and it checks stop_ before each round.
 */
#include "View/Base/XQAnimateDotView.h"

#include "core/XQTheme.h"
#include "kit/base/Dispatch.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ViewAnimation.h"

namespace {

// The beat: 2.8 s a cycle, 0.3 s a step over the first 1.2 s.
constexpr double kBeatCycle = 2.8;
// The chained beat's pause before it runs again.
constexpr double kChainPause = 2.0;

// The unchecked cast is valid because the weak pointers passed in all come from a dot's own
// weak_from_this. An expired one gives null, which callers test for.
std::shared_ptr<XQAnimateDotView> dotViewOf(const std::weak_ptr<kit::View>& weak)
{
    return std::static_pointer_cast<XQAnimateDotView>(weak.lock());
}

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
    bigCircle_ = kit::View::create({2, 2, 16, 16});
    bigCircle_->setBackgroundColor(XQTheme::black);
    bigCircle_->layer().setCornerRadius(8);
    bigCircle_->setClipsToBounds(true);
    bigCircle_->setAlpha(0.7);
    addSubview(bigCircle_);
    // Both circles are centred in the 20-point square (2 + 16 + 2 and 7 + 6 + 7), and each corner
    // radius is half the side, which makes them round.
    smalCircle_ = kit::View::create({7, 7, 6, 6});
    smalCircle_->setBackgroundColor(kit::Color::whiteColor());
    smalCircle_->layer().setCornerRadius(3);
    smalCircle_->setClipsToBounds(true);
    addSubview(smalCircle_);

    // The observers hold the dot weakly, so being registered does not keep it alive.
    std::weak_ptr<View> weak = weak_from_this();
    auto& centre = kit::NotificationCenter::defaultCenter();
    startToken_ = centre.addObserver("kNotificationTagDotAnimationStart", [weak](const kit::Notification&) {
        if (auto self = dotViewOf(weak))
            self->startAnimation();
    });
    // The name has to match the posted one letter for letter, including its spelling.
    stopToken_ = centre.addObserver("kNotificaitonTagDotAnimationStop", [weak](const kit::Notification&) {
        if (auto self = dotViewOf(weak))
            self->stopAnimation();
    });
}

void XQAnimateDotView::startAnimation()
{
    // Only a dot whose label is placed on a view beats.
    auto label = superview();
    if (!label || !label->superview())
        return;
    addAnimation();
}

void XQAnimateDotView::addAnimation()
{
    // Removing the old beat first makes a repeated start begin the cycle afresh.
    kit::removeAnimation(smalCircle_->layer(), kPulseKey);
    auto beat = kit::KeyframeAnimation::make("transform.scale");
    beat->values = {1.0, 0.6, 1.4, 0.6, 1.0};
    // Fractions of the whole cycle: 3 / 28 of 2.8 s is 0.3 s and 12 / 28 is 1.2 s. A changed
    // kBeatCycle would stretch the steps too.
    beat->keyTimes = {0, 3.0 / 28, 6.0 / 28, 9.0 / 28, 12.0 / 28};
    beat->duration = kBeatCycle;
    beat->calculationMode = kit::KeyframeAnimation::CalculationMode::cubic;
    // Endless in practice: this many cycles of 2.8 s last about 190 years.
    beat->repeatCount = 2147483648.0;
    beat->removedOnCompletion = false;
    beat->fillMode = kit::FillMode::forwards;
    kit::addAnimation(smalCircle_->layer(), beat, kPulseKey);
}

void XQAnimateDotView::stopAnimation()
{
    // Read by animationViews at the start of a round, so a chained beat in its pause ends when
    // that pause runs out.
    stop_ = true;
    kit::removeAllAnimations(smalCircle_->layer());
}

bool XQAnimateDotView::isAnimating() const
{
    return kit::animationForKey(smalCircle_->layer(), kPulseKey) != nullptr;
}

void XQAnimateDotView::animationViews()
{
    if (stop_)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    // Captures by value, because the steps run after this method has returned. A step whose dot is
    // gone does nothing.
    auto step = [weak](double scale) {
        return [weak, scale] {
            if (auto self = dotViewOf(weak))
                self->smalCircle_->setTransform(kit::AffineTransform::makeScale(scale, scale));
        };
    };
    constexpr uint32_t easeOut = kit::ViewAnimationOptions::curveEaseOut;
    // Each step starts in the completion of the one before: 0.3 + 0.3 + 0.2 s of movement and the
    // 2 s pause add up to 2.8 s, the same cycle as the keyframe beat.
    kit::ViewAnimation::animateWithDuration(0.3, 0, easeOut, step(0.6), [weak, step](bool) {
        kit::ViewAnimation::animateWithDuration(0.3, 0, easeOut, step(1.4), [weak, step](bool) {
            kit::ViewAnimation::animateWithDuration(0.2, 0, easeOut, step(1.0), [weak](bool) {
                kit::dispatch::after(kChainPause, [weak] {
                    if (auto self = dotViewOf(weak))
                        self->animationViews();
                });
            });
        });
    });
}
