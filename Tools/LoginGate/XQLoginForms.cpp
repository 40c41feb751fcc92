/*
 * Stateless helpers that give login screens a common look and a common reaction to replies. A
 * white form is framed by beginWhiteForm and endWhiteForm, while a dark one uses
 * appearFullScreenDark and addDarkLoginViews. The factories return configured controls that the
 * caller still has to place and keep. acceptedStatus is the gate after a request: the caller goes
 * on only when it returns true.
 */
#include "Tools/LoginGate/XQLoginForms.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include "Tools/LoginGate/XQLoginSupport.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "View/Login/XQTextField.h"

namespace XQLoginForms {

void placeField(XQTextField& field, const kit::Rect& alignment)
{
    // The caller gives the alignment rectangle, and the field converts it to its own frame.
    // Setting the rectangle directly as the frame would shift a field whose two rectangles differ.
    field.setFrame(field.frameForAlignmentRect(alignment));
}

void endEditingOnTap(const std::shared_ptr<kit::View>& view)
{
    // The view holds the recognizer, so a strong capture would form a cycle.
    std::weak_ptr<kit::View> weak = view;
    auto tap = std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto v = weak.lock())
            kit::endEditing(*v, true);
    });
    // Lets the touch through to the view under it, so one tap on a button both ends editing and
    // presses the button.
    tap->cancelsTouchesInView = false;
    view->addGestureRecognizer(tap);
}

void tintBackItem(kit::ViewController& screen, const kit::Color& color)
{
    if (auto item = screen.navigationItem().leftBarButtonItem())
        item->setTintColor(color);
}

std::shared_ptr<kit::Button> textButton(const std::string& title, const kit::Color& color, double fontSize)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(color, kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::systemFont(fontSize));
    // Comes last because the size depends on the title and the font set above.
    button->sizeToFit();
    return button;
}

std::shared_ptr<XQButton> themeButton(const std::string& title)
{
    auto button = XQButton::makeWithStyle(XQButtonStyle::filled);
    button->setBackgroundColor(XQTheme::theme);
    button->setTitle(title, kit::ControlState::normal);
    return button;
}

std::shared_ptr<XQEnlargeEdgeButton> darkBackButton()
{
    auto button = XQEnlargeEdgeButton::buttonWithType(kit::Button::Type::system);
    button->setImage(kit::Image::named("iocn_back"), kit::ControlState::normal);
    button->setTintColor(kit::Color::whiteColor());
    button->setEnlargeEdge(20);
    button->sizeToFit();
    return button;
}

std::shared_ptr<XQPasswordTextField> darkPasswordField(const std::string& keyName, const std::string& placeholder)
{
    auto field = XQPasswordTextField::make();
    field->setKeyName(keyName);
    field->setIsDark(true);
    field->setSecureTextEntry(true);
    field->setPlaceholder(placeholder);
    field->setTextColor(kit::Color::whiteColor());
    field->setTintColor(XQTheme::theme);
    return field;
}

std::shared_ptr<XQSocialLoginController> socialLoginRow(const std::string& keyName, bool dark,
                                                        const std::shared_ptr<kit::ViewController>& parent)
{
    // addDarkLoginViews adds only the row's container view and does not store the controller, so
    // the caller has to keep the returned pointer.
    auto row = kit::create<XQSocialLoginController>();
    row->setKeyName(keyName);
    row->setIsDark(dark);
    row->setParentController(parent);
    return row;
}

void beginWhiteForm(kit::ViewController& screen, const std::string& title)
{
    screen.setTitle(title);
    screen.view()->setBackgroundColor(kit::Color::whiteColor());
}

void endWhiteForm(kit::ViewController& screen)
{
    // Needs the back item to be in place already; without one the tint is skipped.
    tintBackItem(screen, XQTheme::black);
    endEditingOnTap(screen.view());
}

void appearFullScreenDark(kit::ViewController& screen, bool animated)
{
    // The style belongs to the application and the bar to the navigation controller, so both
    // settings outlast this screen and the next one has to set its own.
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, animated);
    if (auto nav = screen.navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void addDarkLoginViews(kit::View& view, std::initializer_list<std::shared_ptr<kit::View>> formViews,
                       XQSocialLoginController& socialRow)
{
    // List order is stacking order: later views lie above earlier ones, and the social row lies
    // above them all.
    for (const auto& formView : formViews)
        view.addSubview(formView);
    view.addSubview(socialRow.containerView());
    // Hidden rather than left out, so layout that refers to the container still finds it in the
    // view.
    if (XQDefaultModel::sharedInstance().appStoreVerify())
        socialRow.containerView()->setHidden(true);
}

bool acceptedStatus(kit::ViewController& screen, bool answered, int64_t status, const std::string& msg)
{
    // Runs before the checks, so the progress display goes away on every outcome.
    KQUtil::hideHud(screen.view());
    // Without an answer the function returns false and shows no text, so `msg` is not used. A
    // status of 403 would show `msg` and return false; only 200 returns true.
    if (!answered)
        return false;
    if (status != 200) {
        KQUtil::showText(msg, screen.view());
        return false;
    }
    return true;
}

} // namespace XQLoginForms
