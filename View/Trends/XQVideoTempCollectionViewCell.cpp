/*
 * Builds a draft cell and switches it between the normal and the edit look. The mode notification
 * carries no target state, so each cell flips its own flag, while updateModeUI sets a given mode
 * outright. A tap on the delete button goes to the weakly held delegate with the cell itself, and
 * the cell removes nothing on its own.
 */
#include "View/Trends/XQVideoTempCollectionViewCell.h"

#include "kit/base/WeakAction.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQEnlargeEdgeButton.h"

void XQVideoTempCollectionViewCell::setup()
{
    kit::CollectionViewCell::setup();
    imageView_ = kit::ImageView::create();
    imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);
    contentView()->addSubview(imageView_);
    closeButton_ = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::custom);
    closeButton_->setFrame({0, 0, kButtonSide, kButtonSide});
    closeButton_->setImage(kit::Image::named("icon_at_delete"), kit::ControlState::normal);
    closeButton_->setEnlargeEdge(kButtonEnlarge);
    closeButton_->setHidden(true);
    // Weak, so that neither the button's action nor the observer keeps the cell alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    closeButton_->addTarget(kit::weakAction(weak, &XQVideoTempCollectionViewCell::deleteTaped),
                            kit::ControlEvents::touchUpInside);
    contentView()->addSubview(closeButton_);
    modeToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kNotificationVideoEditModeChanged, [weak](const kit::Notification&) {
            if (auto self = std::static_pointer_cast<XQVideoTempCollectionViewCell>(weak.lock()))
                self->changeEditMode();
        });
}

void XQVideoTempCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    // The picture fills the content view; its transform (the edit-mode shrink) is kept.
    kit::Rect b = bounds();
    // Bounds and centre are set instead of the frame, because a frame is not meaningful while the
    // 0.9 scale is applied.
    imageView_->setBounds({0, 0, b.size.width, b.size.height});
    imageView_->setCenter({b.size.width / 2, b.size.height / 2});
    closeButton_->setBounds({0, 0, kButtonSide, kButtonSide});
    closeButton_->setCenter({kButtonSide / 2, kButtonSide / 2});
}

// A new cell starts with the mode off. If it appears during editing, it needs updateModeUI(true)
// first, or the next notification turns it the wrong way.
void XQVideoTempCollectionViewCell::changeEditMode()
{
    updateModeUI(!editMode_);
}

void XQVideoTempCollectionViewCell::updateModeUI(bool mode)
{
    // Stored before animating, because the completion of the hiding animation reads it.
    editMode_ = mode;
    auto picture = imageView_;
    auto button = closeButton_;
    if (mode) {
        button->setHidden(false);
        // The button is shown at scale 0 first, so the animation grows it from nothing.
        button->setTransform(kit::AffineTransform::makeScale(0, 0));
        kit::ViewAnimation::animateWithDuration(kModeAnimation, [picture, button] {
            picture->setTransform(kit::AffineTransform::makeScale(0.9, 0.9));
            button->setTransform(kit::AffineTransform::identity());
        });
        return;
    }
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kModeAnimation,
        [picture, button] {
            picture->setTransform(kit::AffineTransform::identity());
            button->setTransform(kit::AffineTransform::makeScale(0.01, 0.01));
        },
        [weak, button](bool) {
            // A later switch back to edit mode keeps the button.
            auto self = std::static_pointer_cast<XQVideoTempCollectionViewCell>(weak.lock());
            if (self && !self->editMode_)
                button->setHidden(true);
        });
}

void XQVideoTempCollectionViewCell::fillImage(kit::ImagePtr image)
{
    imageView_->setImage(std::move(image));
}

void XQVideoTempCollectionViewCell::deleteTaped()
{
    // If the delegate is gone, the tap does nothing.
    if (auto owner = delegate.lock())
        owner->deleteCell(*this);
}
