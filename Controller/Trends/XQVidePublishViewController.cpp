/*
 * Puts together a short-video post and hands it over for publishing. The file address given at
 * creation feeds the looping player and later goes to the trends home unchanged. The text view,
 * placeholder and goods group are made during setup, the other controls on first use, and loading
 * the view adds and lays them all out. The goods group is the only store of linked goods: a preset
 * item and the picker both add to it, and the limit check and publishing both read it. Playback
 * starts whenever the screen appears and is reset whenever it goes away. Button and tap closures
 * hold the screen weakly.
 */
#include "Controller/Trends/XQVidePublishViewController.h"

#include <cmath>
#include <cstdio>

#include "Controller/Base/XQNavItemTool.h"
#include "Tools/Compose/XQAtContainerView.h"
#include "Controller/Trends/TrendsFeature.h"
#include "Controller/Base/XQPublishTargets.h"
#include "Controller/Base/XQPublishTargets.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextInput.h"

namespace {
constexpr kit::Color kVideoPlaceholderText = kit::Color::fromHex(0xD8D7D8);
}

std::shared_ptr<XQVidePublishViewController> XQVidePublishViewController::initWithFileUrl(std::string fileUrl)
{
    return kit::create<XQVidePublishViewController>(std::move(fileUrl));
}

XQVidePublishViewController::XQVidePublishViewController(std::string fileUrl) : contentUrl_(std::move(fileUrl))
{
    setNavgationBarStyle(XQBarStyle::light);
}

void XQVidePublishViewController::setup()
{
    XQViewController::setup();
    // These three must exist before the view loads: viewDidLoad, the text callback and the goods
    // callback use them without a null check.
    textView_ = kit::TextView::create();
    placeHolderLabel_ = kit::Label::create();
    goodsGroupView_ = XQGoodsButtonGroupView::initWithMaxNum(int64_t(kMaxGoods), false);
}

std::string XQVidePublishViewController::durationValue(double seconds)
{
    // Rounds to hundredths first, so 7.504 becomes 7.5, prints as "7.50" and ends as "time7.5".
    const double rounded = std::round(seconds * 100) / 100;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string number = text;
    // Zeros are stripped only up to the decimal point, so a whole number keeps its own: 10 prints
    // as "10.00", shrinks to "10." and then loses the point to give "10".
    while (!number.empty() && number.back() == '0')
        number.pop_back();
    if (!number.empty() && number.back() == '.')
        number.pop_back();
    return "time" + number;
}

std::shared_ptr<XQVideoPlayerView> XQVidePublishViewController::playerView()
{
    // Made once and kept, so layout, playback, reset and the length read in publish all concern
    // the same player.
    if (!playerView_)
        playerView_ = XQVideoPlayerView::initWithFileUrl(contentUrl_, true);
    return playerView_;
}

std::shared_ptr<XQAtContainerView> XQVidePublishViewController::atContainerView()
{
    if (!atContainerView_) {
        // The navigation controller is read once, on first use. viewDidLoad makes that first use
        // unless a caller asks earlier, in which case the view keeps whatever controller the
        // screen had then.
        atContainerView_ = XQAtContainerView::initWithNav(navigationController());
        atContainerView_->setAtType(3);
    }
    return atContainerView_;
}

std::shared_ptr<kit::Button> XQVidePublishViewController::linkGoodsButton()
{
    if (!linkGoodsButton_) {
        linkGoodsButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
        linkGoodsButton_->setTitle(std::string("标识物品"), kit::ControlState::normal);
        linkGoodsButton_->setImage(kit::Image::named("232_pub_goods"), kit::ControlState::normal);
        linkGoodsButton_->titleLabel()->setFont(XQTheme::fontMedium(14));
        linkGoodsButton_->setTitleColor(XQTheme::buttonGray, kit::ControlState::normal);
        // The opposite left insets move the picture and the title apart.
        linkGoodsButton_->setImageEdgeInsets({0, -6, 0, 0});
        linkGoodsButton_->setTitleEdgeInsets({0, 5, 0, 0});
        // The screen owns the button, so the button's action must not own the screen in return; a
        // strong reference here would keep both alive.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        linkGoodsButton_->addTarget(kit::weakAction(weak, &XQVidePublishViewController::linkGoodsTaped),
                                    kit::ControlEvents::touchUpInside);
    }
    return linkGoodsButton_;
}

void XQVidePublishViewController::viewDidLoad()
{
    changeNavBarLightStyle();
    XQViewController::viewDidLoad();
    // An opaque bar before the navigation controller places this view: the view's top is its bottom.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    view()->setBackgroundColor(kit::Color::whiteColor());
    // The bar items and the tap recognizer end up held by this screen, so their closures take a
    // weak pointer and lock it on each call. Once the screen is gone, me() gives null and the
    // action does nothing.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto me = [weak] { return std::dynamic_pointer_cast<XQVidePublishViewController>(weak.lock()); };
    auto left = XQNavItemTool::makeWithTarget(weak, [me] {
        if (auto screen = me())
            screen->close();
    });
    navigationItem().setLeftBarButtonItems(left->registorLeftItem("取消", XQTheme::grayText));
    auto right = XQNavItemTool::makeWithTarget(weak, [me] {
        if (auto screen = me())
            screen->publish();
    });
    navigationItem().setRightBarButtonItems(right->registorRightItem("发布", XQTheme::theme));

    const double W = kit::Screen::mainScreen().bounds().size.width;
    auto host = view();
    std::shared_ptr<kit::View> player = playerView();
    std::shared_ptr<kit::View> text = textView_;
    std::shared_ptr<kit::View> placeholder = placeHolderLabel_;
    std::shared_ptr<kit::View> at = atContainerView();
    std::shared_ptr<kit::View> link = linkGoodsButton();
    std::shared_ptr<kit::View> goods = goodsGroupView_;
    goodsGroupLine_ = kit::View::create();
    goodsGroupLine_->setBackgroundColor(XQTheme::line);
    // All views join the host before any constraint ties one to another. The placeholder comes
    // after the text view, so it is drawn on top of it.
    for (const auto& sub : {player, text, placeholder, at, link, goods, goodsGroupLine_})
        host->addSubview(sub);
    textView_->setFont(XQTheme::fontRegular(14));
    textView_->setTextColor(XQTheme::black);
    textView_->setTextContainerInset({15, 10, 15, 15});
    auto self = kit::sharedFrom(this);
    textView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
    placeHolderLabel_->setText("我想说...");
    placeHolderLabel_->setFont(XQTheme::fontRegular(14));
    placeHolderLabel_->setTextColor(kVideoPlaceholderText);
    // The label lies over the text view; without this a touch on the hint could stop there instead
    // of starting the editing.
    placeHolderLabel_->setUserInteractionEnabled(false);

    kit::makeConstraints(player, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(host).offset(-15);
        make.top().equalTo(host).offset(15);
        make.size().equalTo(kit::Size{125, 125});
    });
    // The text takes the width the player leaves: on a 375-pt screen the player starts at 375 - 15
    // - 125 = 235, so the text ends at 220.
    kit::makeConstraints(text, [&](kit::ConstraintMaker& make) {
        make.top().left().equalTo(host);
        make.right().equalTo(kit::leftAnchor(player)).offset(-15);
        make.height().equalTo(200.0);
    });
    kit::makeConstraints(placeholder, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(host).offset(15);
        make.top().equalTo(kit::topAnchor(text)).offset(15);
    });
    kit::makeConstraints(at, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(host);
        make.top().equalTo(kit::bottomAnchor(text)).offset(10);
        make.size().equalTo(kit::Size{W, 30});
    });
    // Rows stack from the text down: text 0 to 200, mentions 210 to 240, then a gap of 2 * 10, so
    // this button covers 260 to 300 and the goods start at 300.
    kit::makeConstraints(link, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(host);
        make.top().equalTo(kit::bottomAnchor(at)).offset(2 * edgeMargin());
        make.size().equalTo(kit::Size{120, 40});
    });
    // Only the position is fixed here. The group's size has to come from its own content, and the
    // line below follows its bottom edge as goods are added.
    kit::makeConstraints(goods, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(host).offset(15);
        make.top().equalTo(kit::bottomAnchor(link));
    });
    kit::makeConstraints(goodsGroupLine_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(host).offset(15);
        make.top().equalTo(kit::bottomAnchor(goods)).offset(edgeMargin());
        // Starting 15 pt in and W - 15 wide, the line runs to the right edge of the screen.
        make.size().equalTo(kit::Size{W - 15, 0.5});
    });
    if (auto navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    auto tap = std::make_shared<kit::TapGestureRecognizer>([me](kit::GestureRecognizer&) {
        if (auto screen = me())
            screen->hideKeyboard();
    });
    // The recognizer covers the whole view, so touches must still reach the buttons and goods
    // beneath it; otherwise a recognized tap would cancel them.
    tap->cancelsTouchesInView = false;
    view()->addGestureRecognizer(tap);
    // Read only here, so the preset goods item must be set before the view loads; setting it
    // afterwards does not add it to the group.
    if (firstGoods_)
        goodsGroupView_->linkNewGoods(*firstGoods_);
}

void XQVidePublishViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    // Also runs on return from the goods picker, undoing the reset made when the picker was
    // pushed.
    playerView()->playWithFileUrl();
}

void XQVidePublishViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    playerView()->reset();
}

void XQVidePublishViewController::hideKeyboard()
{
    kit::endEditing(*view(), true);
}

void XQVidePublishViewController::close()
{
    closeAlert_ = kit::AlertController::alertControllerWithTitle(std::string(), std::string("取消发送？"),
                                                                 kit::AlertControllerStyle::alert);
    // The screen keeps the alert and the alert keeps its actions, so a strong capture would form a
    // cycle.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    closeAlert_->addAction(
        kit::AlertAction::actionWithTitle("确定", kit::AlertActionStyle::defaultStyle, [weak](kit::AlertAction&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Dismissing through the navigation controller closes the whole presented flow, not
            // just this screen.
            if (auto navigation = screen->navigationController())
                navigation->dismissViewController(true);
        }));
    // Has no handler: the alert closes and the screen stays as it was.
    closeAlert_->addAction(kit::AlertAction::actionWithTitle("取消", kit::AlertActionStyle::defaultStyle));
    presentViewController(closeAlert_, true);
}

void XQVidePublishViewController::publish()
{
    // Recorded before the checks, so an attempt refused for its length or for want of a trends
    // home is counted too.
    XQAnalytics::recordEventVersion2Value("publishVideo", durationValue(playerView()->videoDuration()));
    const std::string content = textView_->text();
    // Counts composed characters, not bytes, so a Chinese character counts once although UTF-8
    // needs three bytes for it. Exactly 500 pass and 501 are refused; empty text passes as well.
    if (kit::composedCharacters(content).size() > kMaxCharacters) {
        kit::AlertView::makeWithTitle(std::string(), std::string("内容不能超过500字"), {}, std::string("确定"))->show();
        return;
    }
    auto home = TrendsFeature::currentTrendsHome();
    if (!home)
        return; // nowhere to publish: the member keeps everything entered
    // Everything is read from the views and handed over before the dismissal, and the notice goes
    // out last, so its observers run after the hand-over.
    home->publishVideo(contentUrl_, content, goodsGroupView_->goodsModelArray(), atContainerView()->atUserIds());
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishTaped");
}

void XQVidePublishViewController::linkGoodsTaped()
{
    // Checked before the picker opens: with five goods it still opens, with six the alert shows
    // instead.
    if (goodsGroupView_->goodsModelArray().size() >= kMaxGoods) {
        kit::AlertView::makeWithTitle(std::string(), std::string("最多可添加6个物品"), {}, std::string("确定"))->show();
        return;
    }
    auto screen = XQLinkGoodsViewController::init();
    auto self = kit::sharedFrom(this);
    screen->setDelegate(std::static_pointer_cast<XQLinkGoodsViewControllerDelegate>(self));
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void XQVidePublishViewController::textViewDidChange(kit::TextView& textView)
{
    // The hint disappears with the first character and comes back when the text is emptied.
    placeHolderLabel_->setHidden(!kit::composedCharacters(textView.text()).empty());
}

void XQVidePublishViewController::linkGoodsViewControllerDidSelectGoods(const std::shared_ptr<ATGoodsModel>& goods)
{
    // A null selection is ignored and leaves the group as it was.
    if (goods)
        goodsGroupView_->linkNewGoods(*goods);
}
