#include "ui/XQDoneButton.h"

#include "core/XQTheme.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<XQDoneButton> XQDoneButton::buttonWithType(Type type)
{
    return kit::create<XQDoneButton>(kit::Rect{}, type);
}

std::shared_ptr<kit::Label> XQDoneButton::badge() const
{
    return badge_ && badge_->superview() ? badge_ : nullptr;
}

void XQDoneButton::increaseNum(uint64_t count)
{
    number_ = count;
    setEnabled(count > 0);
    if (count == 0) {
        if (badge_)
            badge_->removeFromSuperview();
        return;
    }
    if (!badge_) {
        badge_ = kit::Label::create({0, 0, kBadgeSide, kBadgeSide});
        badge_->setFont(kit::Font::systemFont(14));
        badge_->setTextColor(kit::Color::whiteColor());
        badge_->setTextAlignment(kit::TextAlignment::center);
        badge_->setBackgroundColor(XQTheme::theme);
        badge_->layer().setCornerRadius(kBadgeSide / 2);
        badge_->setClipsToBounds(true);
        badge_->setUserInteractionEnabled(false);
    }
    badge_->setText(std::to_string(count));
    if (!badge_->superview())
        addSubview(badge_);
    setNeedsLayout();
    auto badge = badge_;
    badge->setTransform(kit::AffineTransform::makeScale(0.01, 0.01));
    kit::ViewAnimation::animateWithDuration(
        0.1, [badge] { badge->setTransform(kit::AffineTransform::makeScale(1.2, 1.2)); },
        [badge](bool) {
            kit::ViewAnimation::animateWithDuration(
                0.1, [badge] { badge->setTransform(kit::AffineTransform::makeScale(1, 1)); });
        });
}

void XQDoneButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    if (badge_ && badge_->superview()) {
        // Just outside the button, before its title, centred on it vertically.
        kit::Rect b = bounds();
        badge_->setCenter({-kBadgeSide / 2, b.size.height / 2});
        badge_->setBounds({0, 0, kBadgeSide, kBadgeSide});
    }
}
