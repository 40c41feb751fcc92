#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class Button;
class Control;
class View;
class ViewController;
} // namespace kit
class XQTextField;

// Small pieces of the account forms' set-up.
namespace XQLoginForms {

inline constexpr kit::Color kThemeTint = kit::Color::fromRGB255(1, 194, 195);
inline constexpr kit::Color kDarkBackground = kit::Color::fromRGB255(39, 42, 51);
inline constexpr kit::Color kDimTitle = kit::Color::fromRGB255(180, 247, 248);
inline constexpr kit::Color kBackTint = kit::Color::fromRGB255(21, 21, 26);

// Places the field so that its alignment rectangle (what the forms lay out) is `alignment`.
void placeField(XQTextField& field, const kit::Rect& alignment);
// Runs `action` on the screen (held weakly) when the control sends the events.
template <class Screen>
void onEvent(const std::shared_ptr<kit::Control>& control, const std::shared_ptr<Screen>& screen, void (Screen::*action)(),
             uint32_t events);
// Ends editing when the background of the view is tapped.
void endEditingOnTap(const std::shared_ptr<kit::View>& view);
// The tint of the back item of the navigation bar.
void tintBackItem(kit::ViewController& screen, const kit::Color& color);
// A custom button with a title in the system font.
std::shared_ptr<kit::Button> textButton(const std::string& title, const kit::Color& color, double fontSize);

} // namespace XQLoginForms

#include "kit/ui/Control.h"

template <class Screen>
void XQLoginForms::onEvent(const std::shared_ptr<kit::Control>& control, const std::shared_ptr<Screen>& screen,
                           void (Screen::*action)(), uint32_t events)
{
    std::weak_ptr<Screen> weak = screen;
    control->addTarget(
        [weak, action] {
            if (auto s = weak.lock())
                ((*s).*action)();
        },
        events);
}
