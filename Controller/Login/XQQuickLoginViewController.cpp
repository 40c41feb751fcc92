/*
 * Runs the landing screen from which the login ways start. An album picture scrolls under a dark
 * mask, both fade out, and a video then plays in the same area; showMarvelousAnimation starts this
 * chain once, and each step is launched from the end of the one before or by a delay. Until the
 * fade ends, animationDone_ stays false and the button handlers ignore taps. After that they push
 * a login screen or hand a platform to XQSocialManager. The app's resign and activate
 * notifications pause and play the video.
 */
#include "Controller/Login/XQQuickLoginViewController.h"

#include "kit/base/BundledResource.h"
#include "kit/base/Dispatch.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerLayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewAnimation.h"

#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Tools/LoginGate/XQSocialManager.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

const kit::Color kLandingBackground = XQTheme::darkText;

} // namespace

XQQuickLoginViewController::XQQuickLoginViewController()
{
    albumView_ = kit::create<kit::ImageView>();
    albumView_->setImage(kit::Image::named("231_login_album"));
    animateView_ = kit::create<kit::View>();
}

XQQuickLoginViewController::~XQQuickLoginViewController() = default;

std::shared_ptr<XQQuickLoginViewController> XQQuickLoginViewController::self()
{
    return kit::sharedFrom(this);
}

// Created on first use. When the bundled video isn't found, the player stays without an item, and
// play and pause are still called on it.
kit::Player& XQQuickLoginViewController::player()
{
    if (!player_) {
        player_ = kit::Player::create();
        if (auto video = kit::bundledResource("video/loginAnimation.mp4"))
            player_->replaceCurrentItemWithPlayerItem(kit::PlayerItem::playerItemWithURL(*video));
    }
    return *player_;
}

const std::shared_ptr<kit::PlayerLayer>& XQQuickLoginViewController::playerLayer()
{
    if (!playerLayer_) {
        // Called for its side effect: player_ is null until the getter has run, and the next line
        // uses the member directly.
        player();
        playerLayer_ = kit::PlayerLayer::playerLayerWithPlayer(player_);
        const double width = kScreenSize().width;
        // Same size as animateView_, whose layer it joins: 457.5 high on a 375 wide screen. The
        // fill mode crops the picture where its proportions differ.
        playerLayer_->setFrame({0, 0, width, width * 1.22});
        playerLayer_->setVideoGravity(kit::VideoGravity::resizeAspectFill);
    }
    return playerLayer_;
}

const std::shared_ptr<kit::View>& XQQuickLoginViewController::maskView()
{
    if (!maskView_) {
        maskView_ = kit::create<kit::View>();
        maskView_->setBackgroundColor(XQTheme::darkText.withAlpha(0.4));
    }
    return maskView_;
}

// Makes a button that calls a handler of this screen. An empty name, as phoneButton passes, gives
// neither image nor identifier, so that getter sets its own title and identifier.
std::shared_ptr<kit::Button> XQQuickLoginViewController::iconButton(const char* image,
                                                                    void (XQQuickLoginViewController::*action)())
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    if (*image) {
        button->setImage(kit::Image::named(image), kit::ControlState::normal);
        button->setAccessibilityIdentifier(image);
    }
    // The screen keeps the button and the button keeps the closure, so a strong capture would be a
    // cycle.
    std::weak_ptr<XQQuickLoginViewController> weak = self();
    button->addTarget(
        [weak, action] {
            if (auto s = weak.lock())
                ((*s).*action)();
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

const std::shared_ptr<kit::Button>& XQQuickLoginViewController::wechatButton()
{
    if (!wechatButton_) {
        wechatButton_ = iconButton("231_login_wechat", &XQQuickLoginViewController::wechatTaped);
        wechatButton_->setBackgroundColor(XQTheme::theme);
        wechatButton_->layer().setCornerRadius(4);
        wechatButton_->setTitle(std::string("微信登录"), kit::ControlState::normal);
        wechatButton_->setTitleColor(kit::Color::whiteColor(), kit::ControlState::normal);
        wechatButton_->titleLabel()->setFont(kit::Font::named("PingFangSC-Regular", 17));
        wechatButton_->setImageEdgeInsets({0, -4, 0, 0});
        wechatButton_->setTitleEdgeInsets({0, 4, 0, 0});
    }
    return wechatButton_;
}

const std::shared_ptr<kit::Button>& XQQuickLoginViewController::weiboButton()
{
    if (!weiboButton_)
        weiboButton_ = iconButton("231_login_weibo", &XQQuickLoginViewController::sinaTaped);
    return weiboButton_;
}

const std::shared_ptr<kit::Button>& XQQuickLoginViewController::tencentButton()
{
    if (!tencentButton_)
        tencentButton_ = iconButton("231_login_qq", &XQQuickLoginViewController::tencentTaped);
    return tencentButton_;
}

const std::shared_ptr<kit::Button>& XQQuickLoginViewController::tavuButton()
{
    if (!tavuButton_)
        tavuButton_ = iconButton("231_login_tavu", &XQQuickLoginViewController::pushTavuLoginController);
    return tavuButton_;
}

const std::shared_ptr<kit::Button>& XQQuickLoginViewController::phoneButton()
{
    if (!phoneButton_) {
        phoneButton_ = iconButton("", &XQQuickLoginViewController::pushLoginController);
        phoneButton_->setAccessibilityIdentifier("phoneButton");
        phoneButton_->setTitle(std::string("手机号登录"), kit::ControlState::normal);
        phoneButton_->setTitleColor(kit::Color::fromRGB255(142, 255, 255), kit::ControlState::normal);
        phoneButton_->titleLabel()->setFont(kit::Font::named("PingFangSC-Regular", 15));
    }
    return phoneButton_;
}

void XQQuickLoginViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    // Weak, so that the notification centre doesn't keep the screen alive through its callbacks.
    std::weak_ptr<XQQuickLoginViewController> weak = self();
    auto& center = kit::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(kit::kApplicationWillResignActiveNotification, [weak](const kit::Notification&) {
            if (auto s = weak.lock())
                s->pause();
        }));
    observers_.push_back(
        center.addObserver(kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
            if (auto s = weak.lock())
                s->play();
        }));
    view()->setBackgroundColor(kLandingBackground);
    // Later views lie on top: the mask dims the album, the video area covers both, and the buttons
    // come last so that nothing hides them or takes their touches.
    for (const auto& v :
         std::initializer_list<std::shared_ptr<kit::View>>{albumView_, maskView(), animateView_, wechatButton(),
                                                           weiboButton(), tencentButton(), tavuButton(), phoneButton()})
        view()->addSubview(v);
    layoutViews();
}

// Places the WeChat button above a bottom row holding the phone button and three icons. At 375 by
// 667 the WeChat button spans 542 to 587, and the row is centred on 619.5.
void XQQuickLoginViewController::layoutViews()
{
    kit::Size screen = kScreenSize();
    double w = screen.width;
    double h = view()->bounds().size.height > 0 ? view()->bounds().size.height : screen.height;
    animateView_->setFrame({0, 0, w, 1.22 * w});
    albumView_->setFrame({0, 0, w, 1.22 * w});
    maskView()->setFrame({0, 0, w, h});
    wechatButton()->setFrame({20, h - 80 - 45, w - 40, 45});
    double phoneTop = h - 80 + 15;
    phoneButton()->setFrame({20, phoneTop, 75, 35});
    double centre = phoneTop + 35.0 / 2;
    double right = w - 20;
    // Laid out from the right edge inwards, 30 apart. With 30 wide icons on a 375 wide screen they
    // start at 325, 265 and 205.
    for (const auto& icon : {tavuButton(), tencentButton(), weiboButton()}) {
        kit::Size size = icon->intrinsicContentSize();
        // An icon without a usable size would otherwise get an empty frame that can't be tapped.
        if (size.width <= 0 || size.height <= 0)
            size = {30, 30};
        icon->setFrame({right - size.width, centre - size.height / 2, size.width, size.height});
        right -= size.width + 30;
    }
}

void XQQuickLoginViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    // Set on each appearance, so coming back from a pushed screen gives the light status bar and
    // hidden navigation bar again.
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void XQQuickLoginViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // The application delegate starts the opening animation when the launch view goes; a landing
    // shown in a run where that never happened starts it itself, so its buttons come alive.
    if (!animationStarted_)
        showMarvelousAnimation();
}

void XQQuickLoginViewController::showMarvelousAnimation()
{
    // The delegate and viewDidAppear may both call this; the flag is set before the animation
    // starts, so the second call finds it and returns.
    if (animationStarted_)
        return;
    animationStarted_ = true;
    kit::Size screen = kScreenSize();
    // Negative, so the album moves up, while the height is under 2.5 widths: 667 - 2.5 * 375 =
    // -270.5.
    double shift = screen.height - 2.5 * screen.width;
    std::weak_ptr<XQQuickLoginViewController> weak = self();
    kit::ViewAnimation::animateWithDuration(
        kScrollDuration, kScrollDelay, kit::ViewAnimationOptions::curveLinear,
        [weak, shift] {
            if (auto s = weak.lock())
                s->albumView_->setTransform(kit::AffineTransform::makeTranslation(0, shift));
        },
        [weak](bool) {
            // Runs when the scroll ends, whether or not it completed, since the flag isn't read.
            // The screen may be gone by then, and the chain stops there.
            auto s = weak.lock();
            if (!s)
                return;
            kit::ViewAnimation::animateWithDuration(
                kFadeDuration, 0, kit::ViewAnimationOptions::curveLinear,
                [weak] {
                    if (auto s2 = weak.lock()) {
                        s2->albumView_->setAlpha(0);
                        s2->maskView()->setAlpha(0);
                    }
                },
                [weak](bool) {
                    if (auto s2 = weak.lock()) {
                        // From here on the buttons work; the album and mask, now transparent, are
                        // dropped from the view tree.
                        s2->animationDone_ = true;
                        s2->albumView_->removeFromSuperview();
                        s2->maskView()->removeFromSuperview();
                    }
                });
            // The delay counts from the end of the scroll, not of the fade, which has only just
            // been started above.
            kit::dispatch::after(kVideoDelay, kit::weakAction(weak, &XQQuickLoginViewController::startVideo));
        });
}

void XQQuickLoginViewController::startVideo()
{
    animateView_->layer().addSublayer(playerLayer());
    play();
}

void XQQuickLoginViewController::play()
{
    player().play();
}

void XQQuickLoginViewController::pause()
{
    player().pause();
}

void XQQuickLoginViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

// Taps before the fade has finished are dropped, not queued; the handlers below follow the same
// rule.
void XQQuickLoginViewController::pushLoginController()
{
    if (animationDone_)
        push(kit::create<XQLoginViewController>());
}

void XQQuickLoginViewController::pushRegisterViewController()
{
    if (animationDone_)
        push(kit::create<XQRegisterViewController>());
}

void XQQuickLoginViewController::pushTavuLoginController()
{
    if (animationDone_)
        push(kit::create<XQTavuLoginController>());
}

void XQQuickLoginViewController::wechatTaped()
{
    // The two names go together as a pair and aren't interchangeable: they're equal for qq but
    // differ for the other two platforms.
    if (animationDone_)
        XQSocialManager::socialLoginWithPlatform("wxsession", "weixin", self());
}

void XQQuickLoginViewController::tencentTaped()
{
    if (animationDone_)
        XQSocialManager::socialLoginWithPlatform("qq", "qq", self());
}

void XQQuickLoginViewController::sinaTaped()
{
    if (animationDone_)
        XQSocialManager::socialLoginWithPlatform("sina", "weibo", self());
}
