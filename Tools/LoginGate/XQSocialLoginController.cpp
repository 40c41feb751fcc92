/*
 * Builds the strip of three social buttons and starts the matching login on a tap. The strip is
 * made on the first call of containerView and then reused, so a later change of isDark_ does not
 * recolour it. The page name and the parent screen are read at each tap instead, in login, which
 * reports to analytics and hands over to XQSocialManager.
 */
#include "Tools/LoginGate/XQSocialLoginController.h"

#include "kit/base/Json.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include "Tools/LoginGate/XQSocialManager.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "Util/VexorConstants.h"

void XQSocialLoginController::login(const char* platform, const char* type, const char* attribute)
{
    // The page name doubles as the event name, and taps on pages other than these three are not
    // recorded.
    if (keyName_ == "generalLogin" || keyName_ == "tavuLogin" || keyName_ == "register")
        XQAnalytics::recordEvent(keyName_, kit::Json{{"version_1", attribute}});
    // The parent is held weakly; once it is gone this passes null and no login starts.
    XQSocialManager::socialLoginWithPlatform(platform, type, parentController());
}

void XQSocialLoginController::weixinLogin()
{
    login("wxsession", "weixin", "wechat");
}
void XQSocialLoginController::sinaLogin()
{
    login("sina", "weibo", "weibo");
}
void XQSocialLoginController::qqLogin()
{
    login("qq", "qq", "qq");
}

const std::shared_ptr<kit::View>& XQSocialLoginController::containerView()
{
    if (containerView_)
        return containerView_;
    double w = kScreenSize().width;
    containerView_ = kit::create<kit::View>(kit::Rect{0, 0, w, 130});

    auto line = kit::create<kit::View>(kit::Rect{15, 10, w - 30, 0.5});
    line->setBackgroundColor(isDark_ ? kit::Color::fromRGB255(60, 60, 68) : kit::Color::fromRGB255(245, 245, 247));
    containerView_->addSubview(line);

    // The label is centred on the line: it starts at 3.5 and is 13 high, so its middle is at 10.
    // Its opaque background must match the form's colour, as it hides the line behind the text.
    auto title = kit::create<kit::Label>(kit::Rect{(w - 110) / 2, 10 - 6.5, 110, 13});
    title->setText("社交账号登录");
    title->setTextColor(XQTheme::placeholderText);
    title->setFont(kit::Font::systemFont(13));
    title->setTextAlignment(kit::TextAlignment::center);
    title->setBackgroundColor(isDark_ ? XQTheme::darkFormBackground : kit::Color::whiteColor());
    containerView_->addSubview(title);

    std::weak_ptr<XQSocialLoginController> weak = kit::sharedFrom(this);
    struct Entry {
        const char* image;
        const char* darkImage;
        void (XQSocialLoginController::*action)();
    };
    const Entry entries[] = {{"share_weixin", "share_weixin_gray", &XQSocialLoginController::weixinLogin},
                             {"share_qq", "share_qq_gray", &XQSocialLoginController::qqLogin},
                             {"share_weibo", "share_weibo_gray", &XQSocialLoginController::sinaLogin}};
    for (size_t i = 0; i < 3; ++i) {
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setImage(kit::Image::named(isDark_ ? entries[i].darkImage : entries[i].image),
                         kit::ControlState::normal);
        // An image without a usable size would give a button that cannot be tapped, so it gets 44
        // by 44.
        kit::Size size = button->intrinsicContentSize();
        if (size.width <= 0 || size.height <= 0)
            size = {44, 44};
        // Left, centre and right: at a width of 375, buttons 44 wide start at 50, 165.5 and 281. A
        // fourth entry would land on the third and needs a new rule here.
        double x = i == 0 ? 50 : i == 1 ? (w - size.width) / 2 : w - 50 - size.width;
        button->setFrame({x, 10 + 25, size.width, size.height});
        // Copied out because the entries array is gone by the time a tap runs the closure.
        auto action = entries[i].action;
        button->addTarget(
            [weak, action] {
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            kit::ControlEvents::touchUpInside);
        button->setAccessibilityIdentifier(entries[i].image);
        containerView_->addSubview(button);
    }
    return containerView_;
}
