/*
 * Applies one of two looks during set-up, after the base button's own, and puts the outlined
 * border back whenever the highlight changes.
 */
#include "ui/XQButton.h"

#include "core/KQUtilImageProcessing.h"
#include "core/XQTheme.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Label.h"
#include "kit/graphics/Geometry.h"

std::shared_ptr<XQButton> XQButton::makeWithStyle(XQButtonStyle style)
{
    return kit::create<XQButton>(style);
}

XQButton::XQButton(XQButtonStyle style) : kit::Button(kit::Rect{}, kit::Button::Type::custom), style_(style) {}

void XQButton::setup()
{
    kit::Button::setup();
    setupStyle();
}

void XQButton::setupStyle()
{
    // Masking makes the background pictures follow the rounded corners.
    layer().setMasksToBounds(true);
    layer().setCornerRadius(4);
    titleLabel()->setFont(kit::Font::systemFont(16));
    if (style_ == XQButtonStyle::filled) {
        auto theme = KQUtil::createImageWithColor(XQTheme::theme);
        setBackgroundImage(theme, kit::ControlState::normal);
        // The same picture serves both states, so a press leaves the fill unchanged.
        setBackgroundImage(theme, kit::ControlState::highlighted);
        setBackgroundImage(KQUtil::createImageWithColor(XQTheme::line), kit::ControlState::disabled);
        return;
    }
    setTitleColor(XQTheme::theme, kit::ControlState::normal);
    setTitleColor(XQTheme::theme, kit::ControlState::highlighted);
    layer().setBorderWidth(0.5);
    layer().setBorderColor(XQTheme::theme);
}

void XQButton::setHighlighted(bool highlighted)
{
    // The base runs first, so the border colour set afterwards is the one that stays. A style
    // value other than the two named ones gets the outlined look but not this step.
    kit::Button::setHighlighted(highlighted);
    if (style_ == XQButtonStyle::outlined)
        layer().setBorderColor(XQTheme::theme);
}
