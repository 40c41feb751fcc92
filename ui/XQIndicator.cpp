/*
 * Shows one shared spinner by moving a single container view from host to host. Two animations run
 * on the image view: the cycle of tinted frames, and a turn back and forth that starts itself
 * again from its own completion. isRotate_ decides whether another turn may start, and the counter
 * turn_ lets a replaced turn or a delayed retry see that it is out of date.
 */
#include "ui/XQIndicator.h"

#include <numbers>
#include <string>

#include "kit/base/Dispatch.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/ImageTint.h"
#include "core/XQTheme.h"

namespace {

constexpr double kIndicatorViewSide = 45;
constexpr double kFrameCycle = 1.5;
constexpr double kTurnDuration = 2.0;
constexpr int kIndicatorFrameCount = 25;

} // namespace

std::shared_ptr<XQIndicator> XQIndicator::sharedInstance()
{
    static std::shared_ptr<XQIndicator> shared = kit::create<XQIndicator>();
    return shared;
}

XQIndicator::XQIndicator(const kit::Rect& frame) : kit::View(frame)
{
    indicator_ = kit::create<kit::ImageView>(kit::Rect{0, 0, kIndicatorViewSide, kIndicatorViewSide});
    indicator_->setAnimationDuration(kFrameCycle);
    indicator_->setAnimationImages(animationArrayWithColor(XQTheme::lightGrayText));
    containerView_ = kit::View::create();
    containerView_->addSubview(indicator_);
}

const std::vector<kit::ImagePtr>& XQIndicator::animationArray()
{
    // An empty list counts as not made yet, so setting an empty one brings the numbered frames
    // back on the next read.
    if (animationArray_.empty()) {
        for (int i = 1; i <= kIndicatorFrameCount; ++i)
            animationArray_.push_back(
                kit::Image::named(std::to_string(i))->withRenderingMode(kit::ImageRenderingMode::alwaysTemplate));
    }
    return animationArray_;
}

std::vector<kit::ImagePtr> XQIndicator::animationArrayWithColor(const kit::Color& color)
{
    std::vector<kit::ImagePtr> tinted;
    for (const auto& frame : animationArray())
        tinted.push_back(ImageTint::imageWithTintColor(*frame, color));
    return tinted;
}

void XQIndicator::showInView(const std::shared_ptr<kit::View>& view)
{
    showInView(view, XQTheme::lightGrayText);
}

void XQIndicator::showInView(const std::shared_ptr<kit::View>& view, const kit::Color& tintColor)
{
    // A null view changes nothing: an indicator already showing stays where it is.
    if (!view)
        return;
    indicator_->setAnimationImages(animationArrayWithColor(tintColor));
    indicator_->startAnimating();
    if (containerView_->superview())
        containerView_->removeFromSuperview();
    containerView_->setFrame(view->bounds());
    // The container's centre also serves as a point inside it as long as the host's bounds start
    // at zero: a 320 by 480 host gives (160, 240).
    indicator_->setCenter(containerView_->center());
    // Set before the call, because rotate returns at once while the flag is false.
    isRotate_ = true;
    rotate();
    indicator_->startAnimating();
    view->addSubview(containerView_);
}

void XQIndicator::rotate()
{
    if (!isRotate_)
        return;
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto spinner = indicator_;
    // A new turn replaces the one running (showing again while shown); the replaced turn's end must
    // not start yet another one, or the two would keep replacing each other.
    const uint64_t turn = ++turn_;
    kit::ViewAnimation::animateWithDuration(
        kTurnDuration, 0, kit::ViewAnimationOptions::repeat | kit::ViewAnimationOptions::autoreverse,
        [spinner] { spinner->setTransform(kit::AffineTransform::makeRotation(std::numbers::pi)); },
        [weak, turn](bool) {
            auto self = std::static_pointer_cast<XQIndicator>(weak.lock());
            // Showing again during turn 1 starts turn 2; when the completion of turn 1 arrives it
            // finds turn_ at 2 and stops here.
            if (!self || turn != self->turn_)
                return;
            // Back to no rotation, so that the next turn has a half turn to make; starting from
            // the end angle it would have nothing to animate.
            self->indicator_->setTransform(kit::AffineTransform());
            if (self->indicator_->window()) {
                self->rotate();
                return;
            }
            // Outside a window nothing animates and the turn ends at once; starting the next one
            // straight away would spin the main loop. Try again after a turn's time instead.
            kit::dispatch::after(kTurnDuration, [weak, turn] {
                auto again = std::static_pointer_cast<XQIndicator>(weak.lock());
                if (again && turn == again->turn_)
                    again->rotate();
            });
        });
}

void XQIndicator::hideInView(const std::shared_ptr<kit::View>& view)
{
    (void)view;
    // Cleared before the animations are removed: if the removal ends the running turn, its
    // completion may call rotate, which then does nothing.
    isRotate_ = false;
    indicator_->stopAnimating();
    kit::removeAllAnimations(indicator_->layer());
    containerView_->removeFromSuperview();
}
