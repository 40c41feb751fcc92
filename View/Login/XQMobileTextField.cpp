/*
 * Puts either a country prefix or an icon into the field's gutter. The factory fixes the choice
 * for the field's lifetime, and layout creates, adds and places just the view that choice needs.
 */
#include "core/XQTheme.h"
#include "View/Login/XQMobileTextField.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQMobileTextField> XQMobileTextField::make()
{
    return kit::create<XQMobileTextField>(Gutter::countryCode);
}

std::shared_ptr<XQMobileTextField> XQMobileTextField::makeWithLoginIcon()
{
    return kit::create<XQMobileTextField>(Gutter::loginIcon);
}

XQMobileTextField::XQMobileTextField(Gutter gutter) : gutter_(gutter) {}

const std::shared_ptr<kit::Label>& XQMobileTextField::originLabel()
{
    if (!originLabel_) {
        originLabel_ = kit::create<kit::Label>();
        originLabel_->setText("+86");
        originLabel_->setTextAlignment(kit::TextAlignment::center);
        originLabel_->setTextColor(XQTheme::buttonGray);
        originLabel_->setFont(kit::Font::systemFont(15));
    }
    return originLabel_;
}

const std::shared_ptr<kit::ImageView>& XQMobileTextField::imageView()
{
    if (!imageView_) {
        imageView_ = kit::create<kit::ImageView>();
        imageView_->setImage(kit::Image::named("login_user"));
        imageView_->setContentMode(kit::ContentMode::center);
    }
    return imageView_;
}

void XQMobileTextField::layoutSubviews()
{
    XQTextField::layoutSubviews();
    double left = alignmentRectInsets().left;
    double height = bounds().size.height;
    if (gutter_ == Gutter::countryCode) {
        auto& label = originLabel();
        // Layout runs many times, so the view is added only while it has no parent.
        if (!label->superview())
            addSubview(label);
        // Uses the text's own width, so the prefix is not cut off.
        double width = label->intrinsicContentSize().width;
        label->setFrame({left, 0, width, height});
        return;
    }
    auto& icon = imageView();
    if (!icon->superview())
        addSubview(icon);
    // The box starts 9 points left of the inset and the icon is centred in its 45 points, so the
    // icon's middle lies at left - 9 + 22.5 = left + 13.5.
    icon->setFrame({left - 9, 0, 45, height});
}
