/*
 * Presents an invite code with four share buttons and, once the server has answered, a description
 * with a button for details. viewDidLoad creates the views, lays them out with the description
 * part hidden and then sends the request. The answer is stored in userCodeModel_, and updateDesc
 * reveals that part and runs layoutPage again. The detail button acts on the stored model, while
 * share taps leave through a hook in MeFeature.
 */
#include "Controller/Me/XQInviteCodeViewController.h"

#include "Controller/Me/MeFeature.h"
#include "Model/Routes/TrendsRoutes.h"
#include "api/users/ATUsersCodeFacade.h"
#include "core/KQMemberId.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "ui/XQWebViewController.h"

namespace {

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

std::shared_ptr<XQInviteCodeViewController> XQInviteCodeViewController::initWithInviteCode(
    std::string inviteCode, std::shared_ptr<kit::Image> headerImage, std::string userName)
{
    return kit::create<XQInviteCodeViewController>(std::move(inviteCode), std::move(headerImage), std::move(userName));
}

void XQInviteCodeViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQInviteCodeRoute>([](const XQInviteCodeRoute& route) {
        // The route brings no picture, so a screen opened this way hands a null headerImage_ to
        // the share hook.
        return initWithInviteCode(route.inviteCode, nullptr, route.userName);
    });
}

std::shared_ptr<kit::Button> XQInviteCodeViewController::shareButton(const char* image, int64_t tag)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setImage(kit::Image::namedIfExists(image), kit::ControlState::normal);
    button->setTag(tag);
    // The button belongs to the controller, so its action holds the controller weakly to avoid a
    // cycle.
    std::weak_ptr<XQInviteCodeViewController> weak = kit::sharedFrom(this);
    button->addTarget(
        [weak, tag] {
            if (auto self = weak.lock())
                self->shareWithTarget(tag);
        },
        kit::ControlEvents::touchUpInside);
    return button;
}

void XQInviteCodeViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("邀请码");
    // The second argument is the target number that shareWithTarget passes on. It does not follow
    // the order on screen, where 4 stands before 3, so the buttons can be rearranged without
    // touching the numbers.
    weiChatButton_ = shareButton("share_weixin", 1);
    momentButton_ = shareButton("share_memont", 2);
    sinaButton_ = shareButton("share_weibo", 4);
    qqButton_ = shareButton("share_qq", 3);
    imageView_ = kit::ImageView::create();
    imageView_->setImage(kit::Image::namedIfExists("18_invitateDetail"));
    titleLabel_ = kit::Label::create();
    titleLabel_->setText("邀请码");
    shareLabel_ = kit::Label::create();
    shareLabel_->setText("分享给小伙伴们");
    shareLabel_->setBackgroundColor(kit::Color::whiteColor());
    shareLabel_->setTextColor(XQTheme::lightGrayText);
    line_ = kit::View::create();
    line_->setBackgroundColor(kit::Color::fromHex(0xF6F6F8));
    inviteCodeLabel_ = kit::Label::create();
    inviteCodeLabel_->setFont(kit::Font::boldSystemFont(20));
    inviteCodeLabel_->setText(inviteCode_);
    descLabel_ = kit::Label::create();
    descLabel_->setFont(kit::Font::systemFont(15));
    descLabel_->setNumberOfLines(2);
    descLabel_->setHidden(true);
    detailButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    detailButton_->setTitle("[点击查看]", kit::ControlState::normal);
    detailButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    detailButton_->titleLabel()->setFont(kit::Font::systemFont(16));
    detailButton_->setHidden(true);
    std::weak_ptr<XQInviteCodeViewController> weak = kit::sharedFrom(this);
    detailButton_->addTarget(
        kit::weakAction(weak, &XQInviteCodeViewController::detailButtonTaped),
        kit::ControlEvents::touchUpInside);
    view()->setBackgroundColor(kit::Color::whiteColor());
    // Order matters for the line and its caption: shareLabel_ is added after line_, so its white
    // background covers the middle of the line.
    for (const std::shared_ptr<kit::View>& v :
         {std::static_pointer_cast<kit::View>(imageView_), std::static_pointer_cast<kit::View>(titleLabel_),
          std::static_pointer_cast<kit::View>(inviteCodeLabel_), std::static_pointer_cast<kit::View>(descLabel_),
          std::static_pointer_cast<kit::View>(detailButton_), line_, std::static_pointer_cast<kit::View>(shareLabel_),
          std::static_pointer_cast<kit::View>(weiChatButton_), std::static_pointer_cast<kit::View>(momentButton_),
          std::static_pointer_cast<kit::View>(sinaButton_), std::static_pointer_cast<kit::View>(qqButton_)})
        view()->addSubview(v);
    layoutPage();
    // The first layout is done before the request, so the code and the share buttons are in place
    // whether or not an answer comes. A failed answer returns early and leaves the description
    // hidden.
    ATUsersCodeFacade().codeCompletion(
        [weak](std::shared_ptr<ATUsersCodeResult> result, std::optional<kit::Error>, kit::LazyJson json) {
            auto self = weak.lock();
            if (!self || !result || result->status != 200)
                return;
            const kit::Json& outline = json.outline();
            // The JSON itself is examined because result->data is a plain value and cannot tell
            // whether the answer held a "data" object.
            bool hasData = outline.is_object() && outline.contains("data") && outline["data"].is_object();
            self->userCodeModel_ = hasData ? std::optional<ATUsersCodeModel>(result->data) : std::nullopt;
            self->updateDesc();
        });
}

void XQInviteCodeViewController::layoutPage()
{
    auto screen = kit::Screen::mainScreen().bounds().size;
    double w = screen.width;
    auto centred = [w](const std::shared_ptr<kit::View>& v, kit::Size size, double top) {
        v->setFrame({(w - size.width) / 2, top, size.width, size.height});
    };
    // A missing picture counts as 0 by 0, and the title then moves up to 114 + 20 = 134. Each view
    // down to the detail button is placed from the bottom edge of the one before, so these calls
    // must keep their order.
    kit::Size picture = imageView_->image() ? imageView_->image()->size() : kit::Size{0, 0};
    centred(imageView_, picture, 114);
    centred(titleLabel_, titleLabel_->intrinsicContentSize(), imageView_->frame().maxY() + 20);
    centred(inviteCodeLabel_, inviteCodeLabel_->intrinsicContentSize(), titleLabel_->frame().maxY() + 10);
    descLabel_->setPreferredMaxLayoutWidth(w - 40);
    // The height of 1e6 only means that height sets no limit; the label's two-line setting does
    // that. The width leaves 20 on each side, so 335 on a screen 375 wide.
    auto desc = descLabel_->sizeThatFits({w - 40, 1e6});
    centred(descLabel_, {std::min(desc.width, w - 40), desc.height}, inviteCodeLabel_->frame().maxY() + 25);
    centred(detailButton_, detailButton_->intrinsicContentSize(), descLabel_->frame().maxY() + 5);
    // From here on the layout is tied to the bottom of the screen, not to the description. At a
    // height of 667 the line lies at 551.5, and the caption is centred on it.
    line_->setFrame({0, screen.height - 115 - 0.5, w, 0.5});
    auto caption = shareLabel_->intrinsicContentSize();
    shareLabel_->setFrame({(w - caption.width) / 2, line_->frame().midY() - caption.height / 2, caption.width, caption.height});
    double g = shareGap(w);
    double x = 20;
    double rowCentre = 0;
    for (const auto& button : {weiChatButton_, momentButton_, sinaButton_, qqButton_}) {
        auto size = button->imageForState(kit::ControlState::normal)
                        ? button->imageForState(kit::ControlState::normal)->size()
                        : kit::Size{50, 50};
        // The first button fixes the centre line for the whole row, so the loop has to begin with
        // weiChatButton_. With the 50 by 50 fallback size and the line at 551.5, the centre is
        // 551.5 + 22 + 25 = 598.5 and the button's top 573.5. Buttons of other heights are centred
        // on the same line.
        if (button == weiChatButton_)
            rowCentre = line_->frame().minY() + 22 + size.height / 2;
        button->setFrame({x, rowCentre - size.height / 2, size.width, size.height});
        x += size.width + g;
    }
}

void XQInviteCodeViewController::updateDesc()
{
    // Only a model of type none keeps the description and button hidden; an answer without data
    // goes on with an empty description.
    if (userCodeModel_ && userCodeModel_->type == static_cast<int32_t>(XQInviteDetailType::none))
        return;
    descLabel_->setHidden(false);
    detailButton_->setHidden(false);
    descLabel_->setText(userCodeModel_ ? userCodeModel_->describe : std::string());
    // The new text changes the description's height, and the detail button is placed below it, so
    // the page is laid out again.
    layoutPage();
}

void XQInviteCodeViewController::detailButtonTaped()
{
    XQAnalytics::recordEventValue("complement", "detail");
    auto nav = navigationController();
    if (!userCodeModel_ || !nav)
        return;
    // unionId has two meanings, chosen by the type: a trend's id in decimal digits here, a web
    // address in the branch below. Other types open nothing.
    if (userCodeModel_->type == static_cast<int32_t>(XQInviteDetailType::trends)) {
        // Only a whole id of 1 or more names a trend.
        auto id = exactDecimalId(userCodeModel_->unionId);
        if (!id || *id < 1)
            return;
        nav->pushViewController(ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = *id}), true);
        return;
    }
    if (userCodeModel_->type == static_cast<int32_t>(XQInviteDetailType::webview)) {
        // Only a web address opens in the web page.
        if (!isWebAddress(userCodeModel_->unionId))
            return;
        nav->pushViewController(XQWebViewController::makeWithUrl(userCodeModel_->unionId, ""), true);
    }
}

void XQInviteCodeViewController::shareWithTarget(int64_t target)
{
    // The hook is optional; while none is set, a share tap has no effect.
    if (MeFeature::hooks().shareInviteCode)
        MeFeature::hooks().shareInviteCode(target, userName_, inviteCode_, headerImage_);
}

void XQInviteCodeViewController::tapBackButton()
{
    XQAnalytics::recordEventValue("inviteCodePage", "back");
    XQViewController::tapBackButton();
}
