/*
 * Builds one hidden window with the veil and the box, then fades it in and out on request. show
 * makes the window key and turns touches on only once the fade is complete; hide turns them off at
 * once and hides the window at the end. The button handlers start hide first, then push a routed
 * screen or start a social login. Both ways use the screen given to setTopController, which is
 * held weakly, so it has to be set and still alive for a push to happen.
 */
#include "Tools/LoginGate/XQLoginBoxViewController.h"

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include "Tools/LoginGate/XQSocialManager.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"
#include "ui/XQButton.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"
#include "Model/Routes/LoginRoutes.h"

namespace {

// Returned by reference so that shareInstance can fill the slot and resetForTesting can empty it.
std::shared_ptr<XQLoginBoxViewController>& sharedBox()
{
    static std::shared_ptr<XQLoginBoxViewController> box;
    return box;
}

} // namespace

std::shared_ptr<XQLoginBoxViewController> XQLoginBoxViewController::shareInstance()
{
    auto& box = sharedBox();
    if (!box) {
        box = std::make_shared<XQLoginBoxViewController>();
        // Runs after make_shared because weak_from_this gives an empty pointer inside a
        // constructor, and every button action would then do nothing.
        box->setupViews();
    }
    return box;
}

void XQLoginBoxViewController::resetForTesting()
{
    // The window is hidden before the box is released, so it does not stay on screen if something
    // else still holds the box. The next shareInstance builds a new one.
    if (auto& box = sharedBox(); box && box->window_)
        box->window_->setHidden(true);
    sharedBox().reset();
}

XQLoginBoxViewController::XQLoginBoxViewController() = default;

void XQLoginBoxViewController::setupViews()
{
    // A repeated call keeps the existing window instead of building a second set of views.
    if (window_)
        return;
    kit::Rect bounds = kit::Screen::mainScreen().bounds();
    window_ = kit::Window::create(bounds);
    window_->setBackgroundColor(kit::Color::clearColor());
    window_->setHidden(true);

    // The box owns these views and they own their actions, so a strong capture would keep the box
    // alive for good.
    std::weak_ptr<XQLoginBoxViewController> weak = weak_from_this();
    auto bind = [weak](const std::shared_ptr<kit::Button>& button, void (XQLoginBoxViewController::*action)()) {
        button->addTarget(
            [weak, action] {
                if (auto s = weak.lock())
                    ((*s).*action)();
            },
            kit::ControlEvents::touchUpInside);
    };

    backView_ = kit::create<kit::View>(bounds);
    backView_->setBackgroundColor(XQTheme::deepVeil);
    backView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->hide();
    }));
    // Added before the white box, so the veil lies beneath it. The two are siblings, and the tap
    // recognizer belongs to the veil alone.
    window_->addSubview(backView_);

    double w = bounds.size.width;
    // Centred across the screen at a fixed height: a width of 375 gives x = 35.
    loginBox_ = kit::create<kit::View>(kit::Rect{(w - 305) / 2, 204, 305, 245});
    loginBox_->setBackgroundColor(kit::Color::whiteColor());
    loginBox_->layer().setCornerRadius(10);
    window_->addSubview(loginBox_);

    loginButton_ = XQButton::makeWithStyle(XQButtonStyle::filled);
    loginButton_->setTitle(std::string("登录"), kit::ControlState::normal);
    loginButton_->setTintColor(XQTheme::lightGrayText);
    loginButton_->setFrame({20, 30, 265, 45});
    bind(loginButton_, &XQLoginBoxViewController::loginTaped);
    registerButton_ = XQButton::makeWithStyle(XQButtonStyle::outlined);
    registerButton_->setTitle(std::string("注册"), kit::ControlState::normal);
    registerButton_->setFrame({20, 90, 265, 45});
    bind(registerButton_, &XQLoginBoxViewController::registerTaped);

    socialLabel_ = kit::create<kit::Label>();
    socialLabel_->setText("社交账号登录");
    socialLabel_->setTextColor(XQTheme::lightGrayText);
    socialLabel_->setFont(kit::Font::named("PingFangSC-Light", 13));
    socialLabel_->sizeToFit();
    kit::Size label = socialLabel_->frame().size;
    // The register button ends at 90 + 45 = 135, and the caption is centred 30 below that, at 165.
    double captionCentre = 135 + 30;
    socialLabel_->setFrame({(305 - label.width) / 2, captionCentre - label.height / 2, label.width, label.height});
    // Each line keeps 20 from the box edge and 2 from the caption. For a caption 85 wide, the left
    // line runs from 20 to 108 and the right one from 197 to 285, both 88 long. The caption must
    // be measured first, since both widths depend on it.
    leftLine_ = kit::create<kit::View>(kit::Rect{20, captionCentre - 0.25, (305 - label.width) / 2 - 2 - 20, 0.5});
    rightLine_ = kit::create<kit::View>(
        kit::Rect{(305 + label.width) / 2 + 2, captionCentre - 0.25, 285 - ((305 + label.width) / 2 + 2), 0.5});
    leftLine_->setBackgroundColor(XQTheme::line);
    rightLine_->setBackgroundColor(XQTheme::line);

    auto icon = [&](const char* image, void (XQLoginBoxViewController::*action)(), double x) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setBackgroundImage(kit::Image::named(image), kit::ControlState::normal);
        button->setAccessibilityIdentifier(image);
        button->setFrame({x, 245 - 20 - 40, 40, 40});
        bind(button, action);
        return button;
    };
    // From left to right the icons start at 30, 99, 166 and 235, in the order WeChat, QQ, Weibo,
    // Tavu. The outer gaps are 29 and the middle one is 27. The right pair is measured from the
    // right edge.
    wechatMomentButton_ = icon("login_weixin", &XQLoginBoxViewController::wechatMomentTaped, 30);
    tencentButton_ = icon("login_qq", &XQLoginBoxViewController::tencentTaped, 30 + 40 + 29);
    tavuButton_ = icon("login_tavu", &XQLoginBoxViewController::tavuTaped, 305 - 30 - 40);
    sinaButton_ = icon("login_sina", &XQLoginBoxViewController::sinaTaped, 305 - 30 - 40 - 29 - 40);

    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{loginButton_, registerButton_, socialLabel_,
                                                                           leftLine_, rightLine_, wechatMomentButton_,
                                                                           tencentButton_, sinaButton_, tavuButton_})
        loginBox_->addSubview(v);

    // Read once, when the box is built. A positive value hides the caption and the four icons but
    // leaves login, registration and the two lines in place.
    bool review = XQDefaultModel::sharedInstance().appStoreVerify() > 0;
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{socialLabel_, wechatMomentButton_,
                                                                           tencentButton_, sinaButton_, tavuButton_})
        v->setHidden(review);
}

void XQLoginBoxViewController::setInteractive(bool interactive)
{
    loginBox_->setUserInteractionEnabled(interactive);
    backView_->setUserInteractionEnabled(interactive);
}

void XQLoginBoxViewController::show()
{
    // Both views are made nearly transparent before the window becomes visible, so the box does
    // not flash at full strength before the fade.
    loginBox_->setAlpha(0.01);
    backView_->setAlpha(0.01);
    // No button takes a tap while the box fades.
    setInteractive(false);
    window_->makeKeyAndVisible();
    std::weak_ptr<XQLoginBoxViewController> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kFadeDuration,
        [weak] {
            if (auto s = weak.lock()) {
                s->loginBox_->setAlpha(1.0);
                s->backView_->setAlpha(1.0);
            }
        },
        [weak](bool) {
            // A hide begun during the fade-in has already set the alpha back to 0.01 or hidden the
            // window. This check then keeps the late completion from turning touches on again in a
            // closing box.
            if (auto s = weak.lock(); s && !s->window_->isHidden() && s->loginBox_->alpha() >= 1.0)
                s->setInteractive(true);
        });
}

void XQLoginBoxViewController::hide()
{
    // Turned off before the fade, so a second tap cannot start another login while the box is
    // closing.
    setInteractive(false);
    std::weak_ptr<XQLoginBoxViewController> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(
        kFadeDuration,
        [weak] {
            if (auto s = weak.lock()) {
                s->loginBox_->setAlpha(0.01);
                s->backView_->setAlpha(0.01);
            }
        },
        [weak](bool) {
            // The window goes only after the fade; hiding it earlier would cut the animation
            // short.
            if (auto s = weak.lock())
                s->window_->setHidden(true);
        });
}

void XQLoginBoxViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    // When the raising screen is gone or has no navigation controller, nothing is pushed and the
    // box just closes.
    auto top = topController();
    if (!top)
        return;
    if (auto nav = top->navigationController())
        nav->pushViewController(screen, true);
}

// `platform` and `type` are two names for one service: Weibo passes "sina" and "weibo", while QQ
// passes "qq" for both.
void XQLoginBoxViewController::social(const char* platform, const char* type)
{
    hide();
    XQSocialManager::socialLoginWithPlatform(platform, type, topController());
}

void XQLoginBoxViewController::loginTaped()
{
    // hide only starts the fade, so the push begins while the box is still fading above it. The
    // router picks the screen by route type, which keeps this code free of the login screen's own
    // header.
    hide();
    push(ScreenRouter::shared().make(XQLoginRoute{}));
}

void XQLoginBoxViewController::registerTaped()
{
    hide();
    push(ScreenRouter::shared().make(XQRegisterRoute{}));
}

void XQLoginBoxViewController::tavuTaped()
{
    hide();
    push(ScreenRouter::shared().make(XQTavuLoginRoute{}));
}

void XQLoginBoxViewController::wechatMomentTaped()
{
    social("wxsession", "weixin");
}
void XQLoginBoxViewController::tencentTaped()
{
    social("qq", "qq");
}
void XQLoginBoxViewController::sinaTaped()
{
    social("sina", "weibo");
}
