/*
 * Implements a password field with an icon or title at the left and a button at the right that
 * shows or hides the text. The button's selected state and the field's secure entry are switched
 * together and stay opposite. Clear button, touch handling and layout are adjusted to make room
 * for that button.
 */
#include "View/Login/XQPasswordTextField.h"

#include "kit/base/WeakAction.h"
#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include "core/XQAnalytics.h"
#include "core/XQTheme.h"

std::shared_ptr<XQPasswordTextField> XQPasswordTextField::make()
{
    return kit::create<XQPasswordTextField>();
}

XQPasswordTextField::XQPasswordTextField()
{
    // Matches the button's initial unselected state: the text starts hidden.
    setSecureTextEntry(true);
}

void XQPasswordTextField::setup()
{
    XQTextField::setup();
    // The clear button's action reaches the field through a weak pointer, so it is made here.
    setClearButtonMode(kit::TextFieldViewMode::whileEditing);
    addSubview(pwdImageView());
    addSubview(seeButton());
}

const std::shared_ptr<kit::ImageView>& XQPasswordTextField::pwdImageView()
{
    if (!pwdImageView_) {
        pwdImageView_ = kit::create<kit::ImageView>();
        pwdImageView_->setImage(kit::Image::named("login_password"));
    }
    return pwdImageView_;
}

const std::shared_ptr<kit::Button>& XQPasswordTextField::seeButton()
{
    if (!seeButton_) {
        seeButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        seeButton_->setImage(kit::Image::named("login_see"), kit::ControlState::normal);
        seeButton_->setImage(kit::Image::named("login_see_highlight"), kit::ControlState::selected);
        seeButton_->setTag(kSeeButtonTag);
        // Weak, because the field owns the button that holds this action. The first call must come
        // once a shared_ptr owns the field, as in setup; earlier the pointer would be empty and
        // taps would reach nothing.
        std::weak_ptr<kit::View> weak = weak_from_this();
        seeButton_->addTarget(kit::weakAction(weak, &XQPasswordTextField::seeButtonTaped),
                              kit::ControlEvents::touchUpInside);
    }
    return seeButton_;
}

const std::shared_ptr<kit::Label>& XQPasswordTextField::leftLabel()
{
    if (!leftLabel_) {
        leftLabel_ = kit::create<kit::Label>();
        leftLabel_->setFont(kit::Font::systemFont(14));
        leftLabel_->setTextAlignment(kit::TextAlignment::center);
        leftLabel_->setTextColor(XQTheme::buttonGray);
    }
    return leftLabel_;
}

// Replaces the icon with a title for good: nothing here shows the icon again or clears
// hasLeftTitle_. Calling it again just changes the text. The label gets its frame in the next
// layout, hence the request at the end.
void XQPasswordTextField::setLeftTitle(const std::string& title)
{
    pwdImageView()->setHidden(true);
    leftLabel()->setText(title);
    leftLabel()->setTextAlignment(kit::TextAlignment::left);
    if (!leftLabel()->superview())
        addSubview(leftLabel());
    hasLeftTitle_ = true;
    setNeedsLayout();
}

void XQPasswordTextField::seeButtonTaped()
{
    auto& button = seeButton();
    button->setSelected(!button->isSelected());
    // Selected means readable. The event is recorded on hiding as well as on showing, but only for
    // these three key names.
    setSecureTextEntry(!button->isSelected());
    if (keyName_ == "tavuLogin" || keyName_ == "generalLogin" || keyName_ == "register")
        XQAnalytics::recordEvent(keyName_, kit::Json{{"version_1", "display"}});
}

kit::Rect XQPasswordTextField::clearButtonRectForBounds(const kit::Rect& bounds) const
{
    kit::Rect rect = XQTextField::clearButtonRectForBounds(bounds);
    // Moves the clear button left, away from the show button, which takes the last 35 points of
    // the field.
    rect.origin.x -= 30;
    return rect;
}

std::shared_ptr<kit::View> XQPasswordTextField::hitTest(kit::Point point, const kit::Event* event)
{
    // Asked before the base class, so a touch in the button's frame goes to the button and not to
    // the text field. Frame and point are both in the field's coordinates.
    if (seeButton_ && !seeButton_->isHidden() && seeButton_->frame().contains(point))
        return seeButton_;
    return XQTextField::hitTest(point, event);
}

void XQPasswordTextField::layoutSubviews()
{
    XQTextField::layoutSubviews();
    double left = alignmentRectInsets().left;
    double height = bounds().size.height;
    if (pwdImageView_) {
        kit::Size size = pwdImageView_->intrinsicContentSize();
        // A negative size means the icon has no size of its own; an empty frame is used instead.
        if (size.width < 0 || size.height < 0)
            size = {0, 0};
        pwdImageView_->setFrame({left + 6, (height - size.height) / 2, size.width, size.height});
    }
    if (seeButton_)
        seeButton_->setFrame({bounds().size.width - 35, (height - 44) / 2, 35, 44});
    if (hasLeftTitle_)
        leftLabel()->setFrame({left, 0, 50, height});
}
