#pragma once

#include <functional>
#include <initializer_list>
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
class XQButton;
class XQEnlargeEdgeButton;
class XQPasswordTextField;
class XQSocialLoginController;
class XQTextField;

// Small pieces of the account forms' set-up.
namespace XQLoginForms {

inline constexpr kit::Color kDimTitle = kit::Color::fromRGB255(180, 247, 248);

// Places the field so that its alignment rectangle (what the forms lay out) is `alignment`.
void placeField(XQTextField& field, const kit::Rect& alignment);
// Runs `action` on the screen (held weakly) when the control sends the events.
template <class Screen> void onEvent(const std::shared_ptr<kit::Control>& control,
                                     const std::shared_ptr<Screen>& screen, void (Screen::*action)(), uint32_t events);
// Ends editing when the background of the view is tapped.
void endEditingOnTap(const std::shared_ptr<kit::View>& view);
// The tint of the back item of the navigation bar.
void tintBackItem(kit::ViewController& screen, const kit::Color& color);
// A custom button with a title in the system font.
std::shared_ptr<kit::Button> textButton(const std::string& title, const kit::Color& color, double fontSize);

// The forms' main button: filled with the theme colour, `title`, running `action` on a tap.
template <class Screen> std::shared_ptr<XQButton> themeButton(const std::string& title,
                                                              const std::shared_ptr<Screen>& screen,
                                                              void (Screen::*action)());
std::shared_ptr<XQButton> themeButton(const std::string& title);
// The dark forms' back arrow: white "iocn_back" with a tap area 20 points larger on every side,
// running `action` on a tap.
template <class Screen>
std::shared_ptr<XQEnlargeEdgeButton> darkBackButton(const std::shared_ptr<Screen>& screen, void (Screen::*action)());
std::shared_ptr<XQEnlargeEdgeButton> darkBackButton();
// A dark form's password field: hidden text, `placeholder`, white text, the theme tint; `keyName`
// names its analytics page. Its edits run `changed` on the screen.
template <class Screen> std::shared_ptr<XQPasswordTextField> darkPasswordField(const std::string& keyName,
                                                                               const std::string& placeholder,
                                                                               const std::shared_ptr<Screen>& screen,
                                                                               void (Screen::*changed)());
std::shared_ptr<XQPasswordTextField> darkPasswordField(const std::string& keyName, const std::string& placeholder);
// The start of a white form's set-up: the title on a white view.
void beginWhiteForm(kit::ViewController& screen, const std::string& title);
// The end of it: the dark back item, and a tap on the background ends editing.
void endWhiteForm(kit::ViewController& screen);
// A full-screen dark form appearing: light status bar, navigation bar hidden.
void appearFullScreenDark(kit::ViewController& screen, bool animated);
// The start of a form request's completion: the HUD over the form hidden, then whether the server
// accepted the request (none: the request client already told the member); a refusal shows the
// server's message over the form.
template <class Result> bool acceptedAnswer(kit::ViewController& screen, const Result* result);
bool acceptedStatus(kit::ViewController& screen, bool answered, int64_t status, const std::string& msg);

// Adds the dark login forms' views in their order (back arrow, logo, number and password fields,
// login button) and then the social row, hidden in store-review mode.
void addDarkLoginViews(kit::View& view, std::initializer_list<std::shared_ptr<kit::View>> formViews,
                       XQSocialLoginController& socialRow);

// The row of social logins under a form, for the analytics page `keyName`.
std::shared_ptr<XQSocialLoginController> socialLoginRow(const std::string& keyName, bool dark,
                                                        const std::shared_ptr<kit::ViewController>& parent);

} // namespace XQLoginForms

#include "kit/ui/Control.h"
#include "ui/XQButton.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "View/Login/XQPasswordTextField.h"

template <class Screen> void XQLoginForms::onEvent(const std::shared_ptr<kit::Control>& control,
                                                   const std::shared_ptr<Screen>& screen, void (Screen::*action)(),
                                                   uint32_t events)
{
    std::weak_ptr<Screen> weak = screen;
    control->addTarget(
        [weak, action] {
            if (auto s = weak.lock())
                ((*s).*action)();
        },
        events);
}

template <class Screen> std::shared_ptr<XQButton> XQLoginForms::themeButton(const std::string& title,
                                                                            const std::shared_ptr<Screen>& screen,
                                                                            void (Screen::*action)())
{
    auto button = themeButton(title);
    onEvent(std::static_pointer_cast<kit::Control>(button), screen, action, kit::ControlEvents::touchUpInside);
    return button;
}

template <class Screen>
std::shared_ptr<XQEnlargeEdgeButton> XQLoginForms::darkBackButton(const std::shared_ptr<Screen>& screen,
                                                                  void (Screen::*action)())
{
    auto button = darkBackButton();
    onEvent(std::static_pointer_cast<kit::Control>(button), screen, action, kit::ControlEvents::touchUpInside);
    return button;
}

template <class Screen>
std::shared_ptr<XQPasswordTextField> XQLoginForms::darkPasswordField(const std::string& keyName,
                                                                     const std::string& placeholder,
                                                                     const std::shared_ptr<Screen>& screen,
                                                                     void (Screen::*changed)())
{
    auto field = darkPasswordField(keyName, placeholder);
    onEvent(std::static_pointer_cast<kit::Control>(field), screen, changed, kit::ControlEvents::editingChanged);
    return field;
}

template <class Result> bool XQLoginForms::acceptedAnswer(kit::ViewController& screen, const Result* result)
{
    return acceptedStatus(screen, result != nullptr, result ? result->status : 0, result ? result->msg : std::string());
}
