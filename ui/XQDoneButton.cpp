#include "ui/XQDoneButton.h"

#include "core/XQTheme.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<XQDoneButton> XQDoneButton::buttonWithType(Type type)
{
    return kit::create<XQDoneButton>(kit::Rect{}, type);
}

std::shared_ptr<kit::Label> XQDoneButton::numLabel()
{
    if (!numLabel_) {
        numLabel_ = kit::Label::create();
        numLabel_->setFont(kit::Font::systemFont(14));
        numLabel_->setTextAlignment(kit::TextAlignment::center);
        numLabel_->setTextColor(kit::Color::whiteColor());
    }
    return numLabel_;
}

std::shared_ptr<kit::ImageView> XQDoneButton::numImageView()
{
    if (!numImageView_) {
        numImageView_ = kit::ImageView::create({0, 0, kBadgeSide, kBadgeSide});
        numImageView_->layer().setCornerRadius(kBadgeSide / 2);
        numImageView_->setClipsToBounds(true);
        numImageView_->setBackgroundColor(XQTheme::theme);
        numImageView_->setUserInteractionEnabled(false);
        auto label = numLabel();
        label->setFrame(numImageView_->bounds());
        numImageView_->addSubview(label);
    }
    return numImageView_;
}

void XQDoneButton::initNumImageView()
{
    auto badge = numImageView();
    if (badge->superview().get() != this)
        addSubview(badge);
    placeNumImageView();
}

void XQDoneButton::placeNumImageView()
{
    // Just outside the button, before its title, centred on it vertically. Bounds and centre are
    // set rather than the frame, so that a running pop (a transform) keeps its place.
    kit::Rect b = bounds();
    numImageView_->setBounds({0, 0, kBadgeSide, kBadgeSide});
    numImageView_->setCenter({-kBadgeOutside + kBadgeSide / 2, b.size.height / 2});
}

void XQDoneButton::increaseNum(uint64_t count)
{
    number_ = count;
    numLabel()->setText(std::to_string(count));
    auto badge = numImageView();
    if (count > 0) {
        if (badge->superview().get() != this)
            initNumImageView();
    } else {
        badge->removeFromSuperview();
    }
    setEnabled(count > 0);
    // A pop still running is dropped: every call starts the pop again from 0.01.
    kit::removeAllAnimations(badge->layer());
    badge->setTransform(kit::AffineTransform::makeScale(0.01, 0.01));
    kit::ViewAnimation::animateWithDuration(
        0.1, [badge] { badge->setTransform(kit::AffineTransform::makeScale(1.2, 1.2)); },
        [badge](bool finished) {
            // A later call's pop replaced this one: that pop runs its own second half.
            if (!finished)
                return;
            kit::ViewAnimation::animateWithDuration(
                0.1, [badge] { badge->setTransform(kit::AffineTransform::makeScale(1, 1)); });
        });
}

void XQDoneButton::layoutSubviews()
{
    kit::Button::layoutSubviews();
    if (numImageView_ && numImageView_->superview().get() == this)
        placeNumImageView();
}
