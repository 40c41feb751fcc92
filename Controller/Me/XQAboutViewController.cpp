/*
 * Builds the about page once, when its view loads, and places the views by hand from the size of
 * the screen. The upper block is chained downwards, each view placed from the bottom edge of the
 * one above it, while the two text lines at the foot are chained upwards from the lower edge of
 * the screen. Both share buttons run one action, which goes through the me feature's share hook,
 * and the agreement line pushes a web page. Placing runs at the end of loading and again on every
 * layout pass.
 */
#include "Controller/Me/XQAboutViewController.h"

#include "Controller/Me/MeFeature.h"
#include "Controller/Me/XQUpdateAPPController.h"
#include "api/AppSettings.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "ui/XQWebViewController.h"

namespace {

constexpr kit::Color kAboutGrey = kit::Color::fromRGB255(153, 153, 174);

} // namespace

std::shared_ptr<XQAboutViewController> XQAboutViewController::init()
{
    return kit::create<XQAboutViewController>();
}

std::shared_ptr<kit::Label> XQAboutViewController::greyLabel(const std::string& text)
{
    auto label = kit::Label::create();
    label->setText(text);
    label->setTextColor(kAboutGrey);
    label->setFont(kit::Font::systemFont(12));
    return label;
}

void XQAboutViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("关于");
    // The controller owns the buttons and the label, and these hold their actions, so a strong
    // pointer in an action would form a cycle and keep the page alive.
    std::weak_ptr<XQAboutViewController> weak = kit::sharedFrom(this);
    auto onShare = kit::weakAction(weak, &XQAboutViewController::share);
    shareRightButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    shareRightButton_->setFrame({0, 0, 44, 44});
    shareRightButton_->setImage(kit::Image::namedIfExists("icon_share"), kit::ControlState::normal);
    shareRightButton_->setTintColor(kit::Color::fromRGB255(187, 187, 200));
    shareRightButton_->addTarget(onShare, kit::ControlEvents::touchUpInside);
    // Any value but 0 takes away both ways to share: the bar button is not put in the bar, and the
    // button on the page is hidden.
    bool review = XQDefaultModel::sharedInstance().appStoreVerify() != 0;
    if (!review)
        navigationItem().setRightBarButtonItems(
            {kit::BarButtonItem::fixedSpace(-10), kit::BarButtonItem::makeWithCustomView(shareRightButton_)});

    logoImageView_ = kit::ImageView::create();
    logoImageView_->setImage(kit::Image::namedIfExists("login_logo"));
    logoName_ = greyLabel(std::string(XQUpdateAPPController::kAppName) + " " + AppSettings::shared().appVersion());
    qrcodeView_ = kit::ImageView::create();
    qrcodeView_->setImage(kit::Image::namedIfExists("aboutQrcode"));
    qrcodeView_->layer().setCornerRadius(1.5);
    qrcodeView_->setClipsToBounds(true);
    qrcodeLabel_ = greyLabel("扫描二维码，让小伙伴也拥有Kiv吧");
    qrcodeLabel_->setTextAlignment(kit::TextAlignment::center);
    // Lets the text wrap within the 120 points that layoutPage() gives it.
    qrcodeLabel_->setNumberOfLines(2);
    shareButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    shareButton_->setTitle("点击分享给好友", kit::ControlState::normal);
    shareButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    shareButton_->titleLabel()->setFont(kit::Font::systemFont(12));
    shareButton_->layer().setBorderWidth(1);
    shareButton_->layer().setBorderColor(XQTheme::theme);
    shareButton_->layer().setCornerRadius(4);
    shareButton_->setClipsToBounds(true);
    shareButton_->addTarget(onShare, kit::ControlEvents::touchUpInside);
    shareButton_->setHidden(review);
    bottomLabel0_ = greyLabel(kNotice);
    bottomLabel2_ = greyLabel("用户协议");
    bottomLabel2_->setUserInteractionEnabled(true);
    bottomLabel2_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapGestureCelled4();
    }));
    // The casts to the base type let one list hold image views, labels and a button.
    for (const std::shared_ptr<kit::View>& v :
         {std::static_pointer_cast<kit::View>(logoImageView_), std::static_pointer_cast<kit::View>(logoName_),
          std::static_pointer_cast<kit::View>(qrcodeView_), std::static_pointer_cast<kit::View>(qrcodeLabel_),
          std::static_pointer_cast<kit::View>(shareButton_), std::static_pointer_cast<kit::View>(bottomLabel0_),
          std::static_pointer_cast<kit::View>(bottomLabel2_)})
        view()->addSubview(v);
    view()->setBackgroundColor(kit::Color::fromRGB255(245, 244, 249));
    // Has to come after all the views are made, since layoutPage() uses each of them without a
    // null check.
    layoutPage();
}

void XQAboutViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    layoutPage();
}

// Sets every frame from the screen bounds and from frames set earlier in the same run, so it can
// be repeated freely. The order of the calls matters: a view moved ahead of the one it hangs from
// would be placed by an old frame.
void XQAboutViewController::layoutPage()
{
    auto bounds = kit::Rect{{0, 0}, kit::Screen::mainScreen().bounds().size};
    double w = bounds.width();
    auto centred = [w](const std::shared_ptr<kit::View>& v, kit::Size size, double top) {
        v->setFrame({(w - size.width) / 2, top, size.width, size.height});
    };
    // A screen up to 480 high, or a missing picture, gives a logo of 80 by 80. It then ends at 89
    // + 80 = 169 and the name starts at 179. The null test must stay ahead of the size() call.
    kit::Size logo = kit::Screen::mainScreen().bounds().size.height <= 480 || !logoImageView_->image()
                         ? kit::Size{80, 80}
                         : logoImageView_->image()->size();
    centred(logoImageView_, logo, 89);
    centred(logoName_, logoName_->intrinsicContentSize(), logoImageView_->frame().maxY() + 10);
    centred(qrcodeView_, {80, 80}, logoName_->frame().maxY() + 10);
    // The very large height leaves the label free to report what it needs when wrapped at 120
    // wide.
    auto qr = qrcodeLabel_->sizeThatFits({120, 1e6});
    centred(qrcodeLabel_, {120, qr.height}, qrcodeView_->frame().maxY() + 10);
    centred(shareButton_, {120, 40}, qrcodeLabel_->frame().maxY() + 20);
    auto notice = bottomLabel0_->intrinsicContentSize();
    centred(bottomLabel0_, notice, bounds.height() - 15 - notice.height);
    auto agreement = bottomLabel2_->intrinsicContentSize();
    centred(bottomLabel2_, agreement, bottomLabel0_->frame().minY() - 10 - agreement.height);
}

void XQAboutViewController::share()
{
    XQAnalytics::recordEvent("settingDetail", {{"version_1", "aboutPageShare"}});
    // The hook is empty until the feature is registered, and calling an empty std::function
    // throws. The event above is recorded either way.
    if (MeFeature::hooks().shareApp)
        MeFeature::hooks().shareApp();
}

void XQAboutViewController::tapGestureCelled4()
{
    XQAnalytics::recordEvent("settingDetail", {{"version_1", "aboutPageProtocol"}});
    // Outside a navigation controller the tap is recorded but opens nothing.
    if (auto nav = navigationController())
        nav->pushViewController(XQWebViewController::makeWithUrl(XQDefaultModel::sharedInstance().privacyUrl(), "用户协议"),
                                true);
}
