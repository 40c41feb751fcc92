/*
 * Adds a title label to the text field, made on first use, and places it again at every layout.
 */
#include "View/Login/XQLeftTextField.h"

#include "kit/graphics/Font.h"
#include "kit/ui/Label.h"

std::shared_ptr<XQLeftTextField> XQLeftTextField::make()
{
    return kit::create<XQLeftTextField>();
}

XQLeftTextField::XQLeftTextField() = default;

void XQLeftTextField::setup()
{
    XQTextField::setup();
    addSubview(leftLabel());
}

const std::shared_ptr<kit::Label>& XQLeftTextField::leftLabel()
{
    if (!leftLabel_) {
        leftLabel_ = kit::create<kit::Label>();
        leftLabel_->setFont(kit::Font::systemFont(14));
        leftLabel_->setTextAlignment(kit::TextAlignment::left);
        leftLabel_->setTextColor(kit::Color::fromRGB255(90, 95, 92));
    }
    return leftLabel_;
}

void XQLeftTextField::layoutSubviews()
{
    XQTextField::layoutSubviews();
    // The title takes a fixed 50 points from the left inset and the field's full height, whatever
    // its text.
    leftLabel()->setFrame({alignmentRectInsets().left, 0, 50, bounds().size.height});
}
