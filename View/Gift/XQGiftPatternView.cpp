/*
 * Lays out a row of picture buttons for a gift list and routes each tap to the delegate, as a
 * reward or as a consulting request depending on the gift's type. fillGifts discards the old
 * buttons and builds new ones; pictures arrive through the image loader, and the layout that
 * follows an arrival puts the combo ring into the button. The base class delivers a tap first,
 * then the button refills its ring, and a timer that is parked while no combo runs drains it.
 */
#include "View/Gift/XQGiftPatternView.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/Timer.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Event.h"
#include "kit/ui/ImageView.h"

#include "Util/VexorConstants.h"

namespace {

constexpr kit::Color kRingColour = colorFromHex(0x373F5E);

} // namespace

// --- XQGiftButton ---

std::shared_ptr<XQGiftButton> XQGiftButton::buttonWithFrame(const kit::Rect& frame)
{
    auto button = kit::create<XQGiftButton>();
    button->setFrame(frame);
    return button;
}

XQGiftButton::~XQGiftButton()
{
    if (timer_)
        timer_->invalidate();
}

void XQGiftButton::setup()
{
    kit::Button::setup();
    // The ring is only created here and stays outside the view tree until placeRing finds a
    // picture to put it around.
    continueHitProgress_ = kit::CircularProgressView::create();
    continueHitProgress_->trackTintColor = kit::Color::clearColor();
    continueHitProgress_->progressTintColor = kRingColour;
    continueHitProgress_->thicknessRatio = 0.1;
    continueHitProgress_->clockwise = false;
    // 0.6 of a circle is 216 degrees, so the rotation below comes to 108.
    continueHitProgress_->setProgress(kArcLength);
    // Half the full arc's angle: the full ring lies symmetric about where it starts.
    continueHitProgress_->setTransform(kit::AffineTransform::makeRotation(kArcLength * M_PI));
    continueHitProgress_->setUserInteractionEnabled(false);
    continueHitProgress_->setHidden(true);
    std::weak_ptr<kit::View> weak = weak_from_this();
    timer_ = kit::Timer::scheduled(kTickInterval, true, [weak](kit::Timer& timer) {
        auto self = std::static_pointer_cast<XQGiftButton>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->processChanged();
    });
    timer_->setFireDate(kit::Timer::never);
}

void XQGiftButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    placeRing();
}

// Once the button shows a picture: the ring goes just below the picture, 4 points around it.
void XQGiftButton::placeRing()
{
    // Called on every layout pass, so the superview test keeps it to a single insertion; without
    // an image it waits for a later pass.
    if (continueHitProgress_->superview() || !currentImage())
        return;
    auto picture = imageView();
    if (picture && picture->superview().get() == this)
        insertSubviewBelowSubview(continueHitProgress_, picture);
    else
        insertSubview(continueHitProgress_, 0);
    // Negative insets push the edges outward: around a 50 by 50 picture the ring is 58 by 58.
    kit::makeConstraints(continueHitProgress_, [&](kit::ConstraintMaker& make) {
        make.edges().equalTo(picture).insets({-4, -4, -4, -4});
    });
}

void XQGiftButton::touchesEnded(const kit::TouchSet& touches, const kit::Event* event)
{
    const bool tapped = !touches.empty() && isTracking() && isEnabled() &&
                        isInsideForTracking(touches.front()->locationInView(this));
    auto keep = shared_from_this();
    kit::Button::touchesEnded(touches, event);
    if (!tapped)
        return;
    value_ = kArcLength;
    continueHitProgress_->setProgress(value_);
    if (!showProgress_)
        return;
    timer_->setFireDate(kit::Clock::now());
    isContinueHit_ = true;
    continueHitProgress_->setHidden(false);
}

void XQGiftButton::processChanged()
{
    value_ -= kTickStep;
    continueHitProgress_->setProgress(std::max(0.0f, value_));
    if (value_ > 0.0f)
        return;
    timer_->setFireDate(kit::Timer::never);
    isContinueHit_ = false;
    value_ = kArcLength;
    continueHitProgress_->setProgress(value_);
    continueHitProgress_->setHidden(true);
}

// --- XQGiftPatternView ---

std::shared_ptr<XQGiftPatternView> XQGiftPatternView::initWithGifts(const std::vector<ATGiftModel>& gifts)
{
    auto grid = kit::create<XQGiftPatternView>();
    grid->fillGifts(gifts);
    return grid;
}

kit::Size XQGiftPatternView::viewSize() const
{
    // Counts below 2 are taken as 1, which gives an empty grid 50 by 50 instead of a width of -20.
    // Three gifts give 3 * 50 + 2 * 20 = 190.
    const double n = giftArray_.size() >= 2 ? static_cast<double>(giftArray_.size()) : 1;
    return {n * kPatternWidth + (n - 1) * kMargin, kPatternWidth};
}

void XQGiftPatternView::setShowProgress(bool show)
{
    if (show)
        return;
    // Only the flag changes, and it is read at the next tap, so a ring already draining runs to
    // its end. Buttons built by a later fillGifts start with the flag on again.
    for (const auto& button : buttons_)
        button->setShowProgress(false);
}

void XQGiftPatternView::fillGifts(const std::vector<ATGiftModel>& gifts)
{
    giftArray_ = gifts;
    // Iterates over a copy, because removing a view changes the list of subviews.
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>(subviews()))
        view->removeFromSuperview();
    buttons_.clear();
    auto self = shared_from_this();
    std::weak_ptr<kit::View> weak = weak_from_this();
    for (size_t i = 0; i < giftArray_.size(); ++i) {
        const ATGiftModel& gift = giftArray_[i];
        auto button = XQGiftButton::buttonWithFrame();
        addSubview(button);
        std::weak_ptr<kit::View> weakButton = button;
        if (!gift.icon.empty()) {
            // The button is held weakly while the picture loads; a result for a button that has
            // been discarded and freed since is dropped.
            kit::net::ImageLoader::shared().loadImage(
                gift.icon, kit::net::ImageLoader::none, nullptr,
                [weakButton](std::shared_ptr<kit::Image> image, const auto&, auto, bool, const std::string&) {
                    auto target = std::static_pointer_cast<XQGiftButton>(weakButton.lock());
                    if (target && image) {
                        // Aspect fit in the square: the button draws its image at the image's size.
                        const kit::Size size = image->size();
                        // A 100 by 200 image gets min(0.5, 0.25) = 0.25 and becomes 25 by 50; a 25
                        // by 25 one is enlarged to 50 by 50. The factor 1 avoids a division by
                        // zero for an image without area.
                        const double fit = size.width > 0 && size.height > 0
                                               ? std::min(XQGiftPatternView::kPatternWidth / size.width,
                                                          XQGiftPatternView::kPatternWidth / size.height)
                                               : 1;
                        target->setImage(image->resized({size.width * fit, size.height * fit}),
                                         kit::ControlState::normal);
                        // Asks for the layout pass in which placeRing can now find the picture.
                        target->setNeedsLayout();
                    }
                });
        }
        button->setTag(static_cast<int64_t>(i));
        button->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
        const bool applies = gift.type == 0;
        button->addTarget(
            [weak, weakButton, applies] {
                auto grid = std::static_pointer_cast<XQGiftPatternView>(weak.lock());
                auto tapped = std::static_pointer_cast<XQGiftButton>(weakButton.lock());
                if (!grid || !tapped)
                    return;
                if (applies)
                    grid->applyTaped(*tapped);
                else
                    grid->giftTaped(*tapped);
            },
            kit::ControlEvents::touchUpInside);
        kit::makeConstraints(button, [&](kit::ConstraintMaker& make) {
            make.size().equalTo(kit::Size{kPatternWidth, kPatternWidth});
            make.top().equalTo(self);
            make.left().equalTo(self).offset(static_cast<double>(i) * (kPatternWidth + kMargin));
        });
        buttons_.push_back(button);
    }
}

void XQGiftPatternView::giftTaped(XQGiftButton& button)
{
    auto owner = delegate.lock();
    // The tag set in fillGifts is the index of the gift. A negative one would wrap to a huge value
    // in this cast, so the sign is tested before the index is used.
    const auto index = static_cast<size_t>(button.tag());
    if (owner && button.tag() >= 0 && index < giftArray_.size())
        owner->giftPatternViewDidReward(giftArray_[index], button.isContinueHit());
}

void XQGiftPatternView::applyTaped(XQGiftButton& button)
{
    auto owner = delegate.lock();
    const auto index = static_cast<size_t>(button.tag());
    // The request carries no combo state, although a tap on such a button still starts its ring
    // while its showProgress_ is on.
    if (owner && button.tag() >= 0 && index < giftArray_.size())
        owner->giftPatternViewWillApplyConsulting(giftArray_[index]);
}
