/*
 * Builds the bar that offers a guest registration, login and the social platforms, and turns each
 * tap into a call to the host or a social login. The bar is made on the first call of
 * loginContainerView and kept, so store-review mode is read once, at that moment. Screen changes
 * go through the weakly held delegate, and social taps go through socialLogin to XQSocialManager.
 * A tap that comes after the host is gone therefore opens nothing.
 */
#include "Tools/LoginGate/XQLoginFragmentController.h"

#include <cmath>

#include "kit/base/Json.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"

#include "Tools/LoginGate/XQSocialManager.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "ui/XQButton.h"
#include "Util/VexorConstants.h"

namespace {

std::shared_ptr<XQButton> titledButton(XQButtonStyle style, const char* title)
{
    auto button = XQButton::makeWithStyle(style);
    button->setTitle(std::string(title), kit::ControlState::normal);
    return button;
}

} // namespace

void XQLoginFragmentController::loginButtonTaped()
{
    if (auto d = delegate())
        d->pushLoginViewController();
}

void XQLoginFragmentController::registerButtonTaped()
{
    if (auto d = delegate())
        d->pushRegisterViewController();
}

void XQLoginFragmentController::tavuloginTaped()
{
    if (auto d = delegate())
        d->pushTavuLoginController();
}

// The platform goes to the login service, the type to the server, and the attribute to analytics,
// which records the tap just when whereFromType_ is 0. The host doubles as the screen the login
// runs on: if it is gone or is not a view controller, the cast gives null and XQSocialManager
// returns at once.
void XQLoginFragmentController::socialLogin(const char* platform, const char* type, const char* attribute)
{
    if (whereFromType_ == 0)
        XQAnalytics::recordEvent("firstPage", kit::Json{{"version_1", attribute}});
    XQSocialManager::socialLoginWithPlatform(platform, type,
                                             std::dynamic_pointer_cast<kit::ViewController>(delegate()));
}

void XQLoginFragmentController::weixinloginTaped()
{
    socialLogin("wxsession", "weixin", "wechat");
}
void XQLoginFragmentController::qqloginTaped()
{
    socialLogin("qq", "qq", "qq");
}
void XQLoginFragmentController::sinaloginTaped()
{
    socialLogin("sina", "weibo", "weibo");
}

const std::shared_ptr<kit::View>& XQLoginFragmentController::loginContainerView()
{
    if (loginContainerView_)
        return loginContainerView_;
    kit::Size screen = kScreenSize();
    double w = screen.width;
    // The frame is in whole-screen coordinates, so the bar meets the bottom edge just when the
    // host's view spans the screen.
    auto bar = kit::BlurView::create({0, screen.height - 115, w, 115});
    bar->setBlurTintColor(kit::Color::whiteColor());
    loginContainerView_ = bar;

    // The bar owns its buttons and they own these closures, so a strong reference to the
    // controller here would form a cycle and keep it alive.
    std::weak_ptr<XQLoginFragmentController> weak = kit::sharedFrom(this);
    auto bind = [weak](const std::shared_ptr<kit::Button>& button, void (XQLoginFragmentController::*action)()) {
        button->addTarget(
            [weak, action] {
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            kit::ControlEvents::touchUpInside);
    };

    auto registerButton = titledButton(XQButtonStyle::outlined, "注册");
    bind(registerButton, &XQLoginFragmentController::registerButtonTaped);
    auto loginButton = titledButton(XQButtonStyle::filled, "登录");
    bind(loginButton, &XQLoginFragmentController::loginButtonTaped);

    if (XQDefaultModel::sharedInstance().appStoreVerify()) {
        auto tavuButton = titledButton(XQButtonStyle::outlined, "塔乌登录");
        bind(tavuButton, &XQLoginFragmentController::tavuloginTaped);
        // Login fills the first row and the other two share the second: at a width of 375 each is
        // 167.5 wide, at x 15 and 192.5, which leaves 10 between them.
        loginButton->setFrame({15, 10, w - 30, 43});
        registerButton->setFrame({15, 63, w / 2 - 20, 43});
        tavuButton->setFrame({w - 15 - (w / 2 - 20), 63, w / 2 - 20, 43});
        bar->addSubview(loginButton);
        bar->addSubview(registerButton);
        bar->addSubview(tavuButton);
        return loginContainerView_;
    }

    // Four icons of 30 take 120 points and the rest is split into five equal gaps, rounded down:
    // at a width of 375 the gap is 51 and the icons start at 51, 132, 213 and 294.
    double g = std::floor((w - 120) / 5);
    struct Icon {
        const char* image;
        void (XQLoginFragmentController::*action)();
    };
    const Icon icons[] = {{"login_weixin", &XQLoginFragmentController::weixinloginTaped},
                          {"login_qq", &XQLoginFragmentController::qqloginTaped},
                          {"login_sina", &XQLoginFragmentController::sinaloginTaped},
                          {"login_tavu", &XQLoginFragmentController::tavuloginTaped}};
    double x = 0;
    for (const auto& icon : icons) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setImage(kit::Image::named(icon.image), kit::ControlState::normal);
        button->setAccessibilityIdentifier(icon.image);
        x += g;
        button->setFrame({x, 20 + 43 + 12, 30, 30});
        x += 30;
        bind(button, icon.action);
        bar->addSubview(button);
    }
    registerButton->setFrame({15, 20, w / 2 - 20, 43});
    loginButton->setFrame({15 + w / 2 - 20 + 15, 20, w / 2 - 20, 43});
    bar->addSubview(loginButton);
    bar->addSubview(registerButton);
    return loginContainerView_;
}
