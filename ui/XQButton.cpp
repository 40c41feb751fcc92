#include "ui/XQButton.h"

#include "core/KQUtil.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Label.h"

namespace {

constexpr kit::Color kXQButtonThemeColor = kit::Color::fromRGB255(1, 194, 195);
constexpr kit::Color kXQButtonDisabledColor = kit::Color::fromRGB255(235, 235, 240);

} // namespace

std::shared_ptr<XQButton> XQButton::makeWithStyle(int32_t style) { return kit::create<XQButton>(style); }

XQButton::XQButton(int32_t style) : kit::Button(kit::Rect{}, kit::Button::Type::custom), style_(style) {}

void XQButton::setup()
{
    kit::Button::setup();
    setupStyle();
}

void XQButton::setupStyle()
{
    layer().setMasksToBounds(true);
    layer().setCornerRadius(4);
    titleLabel()->setFont(kit::Font::systemFont(16));
    if (style_ == 0) {
        auto theme = KQUtil::createImageWithColor(kXQButtonThemeColor);
        setBackgroundImage(theme, kit::ControlState::normal);
        setBackgroundImage(theme, kit::ControlState::highlighted);
        setBackgroundImage(KQUtil::createImageWithColor(kXQButtonDisabledColor), kit::ControlState::disabled);
        return;
    }
    setTitleColor(kXQButtonThemeColor, kit::ControlState::normal);
    setTitleColor(kXQButtonThemeColor, kit::ControlState::highlighted);
    layer().setBorderWidth(0.5);
    layer().setBorderColor(kXQButtonThemeColor);
}

void XQButton::setHighlighted(bool highlighted)
{
    kit::Button::setHighlighted(highlighted);
    if (style_ == 1)
        layer().setBorderColor(kXQButtonThemeColor);
}
