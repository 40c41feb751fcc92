/*
 * Builds a goods page from a header with a tab strip, a sideways pager of six list tabs, and a bar
 * that fades in over both. The scroll position of the list on show drives the layout:
 * linkageScrollView moves header, pager and list together until the tab strip rests below the bar.
 * Tapping a title scrolls the pager, and when the pager stops, updateScrollOrigin fits the header
 * to the list that has arrived. Tabs report the goods record through detailResponsed, which
 * replaces the one the page was opened with. A want tap changes the shown count at once, while
 * confirmedWant_ and confirmedWantNum_ keep the server's state, and wantRequestsInFlight_ decides
 * when the header returns to it.
 */
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"

#include <algorithm>
#include <cmath>

#include "Model/Routes/GoodsRoutes.h"
#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQGoodsAllViewController.h"
#include "Controller/Goods/XQGoodsFamilyTabs.h"
#include "Controller/Goods/XQGoodsReplyViewController.h"
#include "Model/Routes/LoginRoutes.h"
#include "api/goods/ATGoodsDelWantFacade.h"
#include "api/goods/ATGoodsWantFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilPictures.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/base/Json.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Application.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQNavgationBar.h"

namespace {
constexpr kit::Color kGoodsTabSeparatorColor = kit::Color::fromHex(0xE4E4EF);
constexpr kit::Color kGoodsEditBorderColor = kit::Color::fromHex(0xB3EDED);
// The header stops moving when its tab strip touches the lower edge of a bar of this height.
constexpr double kGoodsPageBarHeight = 64;
constexpr double kGoodsLinkageDuration = 0.25;
// The analytics value of each tab's title; the everything tab records nothing.
constexpr const char* kGoodsTabEvents[] = {nullptr, "comment", "trends", "news", "topic", "identify"};

kit::Size goodsPageScreenSize()
{
    return kit::Screen::mainScreen().bounds().size;
}

// The display name of a copy: naming cuts the brand off the record it is given.
std::string goodsDisplayName(ATGoodsModel goods)
{
    return KQUtil::goodsNameFromModel(goods);
}
} // namespace

std::shared_ptr<XQGoodsDetailFrameViewController> XQGoodsDetailFrameViewController::initWithModel(
    const ATGoodsModel& model)
{
    return kit::create<XQGoodsDetailFrameViewController>(model, false);
}

std::shared_ptr<XQGoodsDetailFrameViewController> XQGoodsDetailFrameViewController::initWithGoodsId(
    int32_t goodsId, const std::string& title)
{
    ATGoodsModel goods;
    goods.goodsId = goodsId;
    goods.title = title;
    return kit::create<XQGoodsDetailFrameViewController>(std::move(goods), true);
}

void XQGoodsDetailFrameViewController::registerScreens()
{
    // Openers hand in "model" (a goods record), or "goodsId" and "title".
    ScreenRouter::shared().registerRoute<XQGoodsDetailRoute>([](const XQGoodsDetailRoute& route) {
        // A record with an id wins over the separate id and title, since it can fill the header
        // before any answer arrives.
        if (route.model.goodsId != 0)
            return initWithModel(route.model);
        return initWithGoodsId(static_cast<int32_t>(route.goodsId), route.title);
    });
}

XQGoodsDetailFrameViewController::XQGoodsDetailFrameViewController(ATGoodsModel model, bool initFromId)
    : goodsModel_(std::move(model)), initFromId_(initFromId)
{
    // The starting point for settling want taps until a detail answer brings a newer count; a
    // negative count becomes 0.
    confirmedWantNum_ = std::max(0, goodsModel_.wantNum);
    const double width = goodsPageScreenSize().width;
    topContainerView_ = kit::View::create({0, 0, width, kGoodsDetailHeaderHeight});
    headerView_ = XQGoodsHeaderView::initWithFrame({0, 0, width, kHeaderHeight}, kit::Image::named("21_goods_default"));
    // Six titles of a sixth of the width fill the strip exactly (62.5 pt each on a 375 pt screen),
    // which is why viewDidLoad can turn its scrolling off.
    tabView_ = VCTitleScrollView::makeWithTArray({"全部", "点评", "动态", "资讯", "话题", "鉴定"}, 0x01C2C3, width / 6);
}

std::string XQGoodsDetailFrameViewController::cacheFileName()
{
    return "vexor." + kit::typeName(typeid(*this)) + std::to_string(goodsModel_.goodsId);
}

// Built on first use and not in the constructor, because shared_from_this works only once a shared
// pointer owns the page. Later calls return the same pager.
std::shared_ptr<XQMutliViewController> XQGoodsDetailFrameViewController::mutilController()
{
    if (mutilController_)
        return mutilController_;
    const int32_t id = goodsModel_.goodsId;
    // The order must match the titles in the constructor and kGoodsTabEvents, because one index is
    // used for all three.
    std::vector<std::shared_ptr<XQGoodsDetailSubViewController>> tabs{
        XQGoodsAllViewController::initWithGoodsId(id),      XQGoodsReplyViewController::initWithGoodsId(id),
        XQGoodsTrendsViewController::initWithGoodsId(id),   XQGoodsNewsViewController::initWithGoodsId(id),
        XQGoodsTopicViewController::initWithGoodsId(id),    XQGoodsIdentifyViewController::initWithGoodsId(id)};
    std::vector<std::shared_ptr<XQViewController>> pages;
    auto self = std::static_pointer_cast<XQGoodsDetailFrameViewController>(shared_from_this());
    for (const auto& tab : tabs) {
        // Through this delegate a tab reports its scrolling and the goods record; through the top
        // controller it reaches the navigation controller.
        tab->setDelegate(std::static_pointer_cast<XQGoodsDetailScrollDelegate>(self));
        tab->setTopViewController(self);
        pages.push_back(tab);
    }
    mutilController_ = XQMutliViewController::makeWithViewControllers(std::move(pages));
    mutilController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(self));
    return mutilController_;
}

std::shared_ptr<kit::Button> XQGoodsDetailFrameViewController::editButton()
{
    if (editButton_)
        return editButton_;
    editButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    editButton_->setTitle("换封面", kit::ControlState::normal);
    editButton_->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    editButton_->titleLabel()->setFont(kit::Font::boldSystemFont(12));
    editButton_->layer().setBorderWidth(1);
    editButton_->layer().setBorderColor(kGoodsEditBorderColor);
    editButton_->layer().setCornerRadius(3);
    editButton_->setClipsToBounds(true);
    // The page owns the button, so a strong pointer in the button's action would keep the page
    // alive forever.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    editButton_->addTarget(kit::weakAction(weak, &XQGoodsDetailFrameViewController::editPhotoTaped),
                           kit::ControlEvents::touchUpInside);
    return editButton_;
}

void XQGoodsDetailFrameViewController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::dark);
    XQViewController::viewDidLoad();
    const kit::Size screen = goodsPageScreenSize();
    view()->setBackgroundColor(kit::Color::whiteColor());
    view()->addSubview(topContainerView_);
    topContainerView_->addSubview(headerView_);
    headerView_->setDelegate(std::static_pointer_cast<XQGoodsHeaderViewDelegate>(
        std::static_pointer_cast<XQGoodsDetailFrameViewController>(shared_from_this())));
    topContainerView_->addSubview(tabView_);
    tabView_->setTitleFont(XQTheme::fontMedium(14));
    tabView_->setScrollEnabled(false);
    tabView_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::static_pointer_cast<XQGoodsDetailFrameViewController>(shared_from_this())));
    tabView_->setScaleWhenMove(false);
    tabView_->setFrame({0, kHeaderHeight, screen.width, kGoodsDetailTabHeight});
    tabView_->setBackgroundColor(kit::Color::whiteColor());
    // Covers the last half point of the container, so it moves with the header as the lower edge
    // of the tab strip.
    auto separator = kit::View::create({0, kGoodsDetailHeaderHeight - 0.5, screen.width, 0.5});
    separator->setBackgroundColor(kGoodsTabSeparatorColor);
    topContainerView_->addSubview(separator);
    // The opener's record carries no want mark, so the header starts unmarked until
    // detailResponsed brings the member's own state.
    fillHeader(false);

    auto pager = mutilController()->view();
    view()->addSubview(pager);
    // This is the unscrolled position, the same one linkageScrollView returns to when a list is
    // pulled below its top.
    KQUtil::changeOriginY(pager, kGoodsDetailHeaderHeight);

    auto bar = customBar();
    view()->addSubview(bar);
    bar->setBarStyle(XQBarStyle::dark);
    // Only the background starts out transparent; customBarAlpha fades it in as a list scrolls up.
    bar->bgView()->setAlpha(0);
    bar->bgView()->setBackgroundColor(XQTheme::black);
    bar->titleLabel()->setText(goodsDisplayName(goodsModel_));
    bar->addSubview(editButton());
    const kit::Rect barFrame = bar->frame();
    // On a bar of 375 by 64 this gives x = 300 and y = 29.5: 15 pt from the right edge, with the
    // button's middle 10 pt below that of the bar.
    editButton_->setFrame({barFrame.size.width - 15 - 60, barFrame.size.height / 2 + 10 - 12.5, 60, 25});
}

void XQGoodsDetailFrameViewController::fillHeader(bool want)
{
    // An empty cover is passed as no value at all. The score is divided by 10.0 and rounded up, so
    // 71 becomes 8 and 70 stays 7; an integer division would lose the fraction before rounding.
    headerView_->update(goodsDisplayName(goodsModel_),
                        goodsModel_.cover.empty() ? std::nullopt : std::optional<std::string>(goodsModel_.cover),
                        static_cast<int64_t>(std::ceil(goodsModel_.score / 10.0)), want, goodsModel_.wantNum,
                        goodsModel_.scoreNum, goodsModel_.type);
}

void XQGoodsDetailFrameViewController::viewWillAppear(bool animated)
{
    XQViewController::viewWillAppear(animated);
    needHiddenNav_ = false;
    // Done on each appearance, because viewWillDisappear brings the navigation bar back for the
    // next screen.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, true);
}

void XQGoodsDetailFrameViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    // Only a screen presented over the page (the review composer) keeps the bar hidden.
    auto navigation = navigationController();
    // Both parts are needed: needHiddenNav_ says the composer was asked for, and the presented
    // controller shows that it really is coming up. Either the page or its navigation controller
    // may be the one presenting, so both are looked at. In other cases, such as a push, the bar is
    // shown again.
    const bool presenting =
        needHiddenNav_ && (presentedViewController() || (navigation && navigation->presentedViewController()));
    if (!presenting && navigation)
        navigation->setNavigationBarHidden(false, animated);
    needHiddenNav_ = false;
}

void XQGoodsDetailFrameViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    if (!KQUtil::isFirstLoadForKey(std::string(kHintKey)))
        return;
    const double width = goodsPageScreenSize().width;
    // Subtracting 75, half the bubble's width of 150, centres it on three quarters of the screen:
    // on 375 pt it starts at 206.25 and its middle is at 281.25.
    KQUtil::displayBubbleGuideWithTitle("可以对物品点评啦", {150, 40}, true, 225, static_cast<float>(width * 0.75 - 75),
                                        0.5f);
}

// --- The tabs ----------------------------------------------------------------------------------

void XQGoodsDetailFrameViewController::didScroll(kit::ScrollView& scrollView)
{
    // Not animated, so that the header keeps up with the finger.
    linkageScrollView(scrollView, false);
}

void XQGoodsDetailFrameViewController::detailResponsed(const ATGoodsDetailModel& detail)
{
    // A page without a usable record keeps the one on show.
    if (detail.detail.goodsId < 1)
        return;
    // Read before the record is replaced, because a pending tap may have moved this count away
    // from the server's.
    const int32_t shownWantNum = goodsModel_.wantNum;
    goodsModel_ = detail.detail;
    confirmedWant_ = detail.isWant > 0;
    confirmedWantNum_ = std::max(0, detail.detail.wantNum);
    // While a want is on its way the header keeps the member's choice; its answer settles it.
    if (wantRequestsInFlight_ > 0)
        goodsModel_.wantNum = shownWantNum;
    if (!isViewLoaded())
        return;
    // With a request pending the header's own mark is passed back in, so a detail answer does not
    // undo a tap that the server has yet to settle.
    fillHeader(wantRequestsInFlight_ > 0 ? headerView_->isWant() : confirmedWant_);
    customBar()->titleLabel()->setText(goodsDisplayName(goodsModel_));
}

void XQGoodsDetailFrameViewController::linkageScrollView(kit::ScrollView& list, bool animated)
{
    const kit::Size screen = goodsPageScreenSize();
    const double offsetY = list.contentOffset().y;
    if (list.contentSize().height < offsetY + screen.height)
        return; // a list that cannot fill the screen from here never moves the header
    // How far the list has moved from its resting offset, which is minus the header height: 0 at
    // rest, positive when scrolled up, negative when pulled down.
    const double d = offsetY + kGoodsDetailHeaderHeight;
    auto pager = mutilController()->view();
    kit::Rect pagerFrame = pager->frame();
    // In each of the three cases pagerY and listY add up to 0: the list moves against the pager
    // and keeps its place on the screen while the header slides over it. Change one and the other
    // has to follow, or the rows jump.
    double pagerY = kGoodsDetailHeaderHeight - d;
    double containerY = -d;
    double listY = d - kGoodsDetailHeaderHeight;
    const double rest = kGoodsPageBarHeight + kGoodsDetailTabHeight;
    // Past this point the header is pinned. If it were 300 high and rest were 104, d = 100 would
    // give pager 200, container -100 and list -200, while d = 250 would leave only 50 and so give
    // 104, -196 and -104.
    if (d > 0 && kGoodsDetailHeaderHeight - d < rest) {
        pagerY = rest;
        containerY = rest - kGoodsDetailHeaderHeight;
        listY = -rest;
    }
    // Pulling a list down moves only its rows; header and pager stay at their starting places.
    if (d < 0) {
        pagerY = kGoodsDetailHeaderHeight;
        containerY = 0;
        listY = -kGoodsDetailHeaderHeight;
    }
    auto listView = kit::sharedFrom(&list);
    // Everything is captured by value, with shared pointers to the views, so the block needs
    // neither this call's locals nor the page itself when it runs inside an animation.
    auto apply = [pager, pagerFrame, pagerY, container = topContainerView_, containerY, listView, listY] {
        pager->setFrame({pagerFrame.origin.x, pagerY, pagerFrame.size.width, pagerFrame.size.height});
        KQUtil::changeOriginY(container, containerY);
        KQUtil::changeOriginY(listView, listY);
    };
    if (animated)
        kit::ViewAnimation::animateWithDuration(kGoodsLinkageDuration, apply);
    else
        apply();
    customBarAlpha(list);
}

void XQGoodsDetailFrameViewController::customBarAlpha(kit::ScrollView& list)
{
    // The fade covers the first 100 pt of scrolling: at 40 pt the bar's background has alpha 0.4
    // and the edit button 0.6. The clamp holds both within 0 to 1 beyond that range.
    const double a = std::clamp((list.contentOffset().y + kGoodsDetailHeaderHeight) / 100.0, 0.0, 1.0);
    customBar()->bgView()->setAlpha(a);
    editButton()->setAlpha(1 - a);
}

void XQGoodsDetailFrameViewController::updateScrollOrigin(int64_t index)
{
    if (!goodsDetailTypeFromRaw(index))
        return;
    const auto& pages = mutilController()->viewControllers();
    if (index >= static_cast<int64_t>(pages.size()))
        return;
    auto tab = std::dynamic_pointer_cast<XQGoodsDetailSubViewController>(pages[static_cast<size_t>(index)]);
    if (!tab || !tab->isViewLoaded())
        return; // a tab shown for the first time has nothing to follow yet
    // Each tab keeps its own scroll offset, so the header has to move to the place that fits the
    // arriving list.
    linkageScrollView(*tab->tableView(), true);
}

// --- Header, tab bar and pager -----------------------------------------------------------------

bool XQGoodsDetailFrameViewController::askGuestToLogin()
{
    if (KQUserManager::sharedInstance().isLogin())
        return false;
    auto login = ScreenRouter::shared().make(XQLoginRoute{});
    KQUtil::presentControlelr(login, navigationController() ? navigationController() : shared_from_this());
    return true;
}

bool XQGoodsDetailFrameViewController::wantTapAllowed()
{
    return !askGuestToLogin();
}

void XQGoodsDetailFrameViewController::wantTaped()
{
    XQAnalytics::recordEventValue("goodsModule", "desire");
    sendWant(true);
}

void XQGoodsDetailFrameViewController::unWantTaped()
{
    XQAnalytics::recordEventValue("goodsModule", "desire");
    sendWant(false);
}

void XQGoodsDetailFrameViewController::sendWant(bool want)
{
    // The count shown is the record's, moved by one at once (never below 0).
    goodsModel_.wantNum = std::max(0, goodsModel_.wantNum + (want ? 1 : -1));
    headerView_->setShownWantCount(goodsModel_.wantNum);
    ++wantRequestsInFlight_;
    // Held weakly, so an answer that arrives after the page is gone is dropped and a pending
    // request does not keep the page alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto answered = [weak, want](bool ok, const std::string& message) {
        if (auto self = std::static_pointer_cast<XQGoodsDetailFrameViewController>(weak.lock()))
            self->wantAnswered(want, ok, message);
    };
    if (want) {
        ATGoodsWantFacade().wantgoodsId(
            goodsModel_.goodsId, [answered](std::shared_ptr<ATGoodsWantResult> result, std::optional<kit::Error>, kit::LazyJson) {
                // Only a result with status 200 counts as success. Without any result the message
                // is empty, and wantAnswered then shows its own network text.
                answered(result && result->status == 200, result ? result->msg : std::string());
            });
    } else {
        ATGoodsDelWantFacade().delWantgoodsId(
            goodsModel_.goodsId,
            [answered](std::shared_ptr<ATGoodsDelWantResult> result, std::optional<kit::Error>, kit::LazyJson) {
                answered(result && result->status == 200, result ? result->msg : std::string());
            });
    }
}

void XQGoodsDetailFrameViewController::wantAnswered(bool want, bool ok, const std::string& message)
{
    wantRequestsInFlight_ = std::max(0, wantRequestsInFlight_ - 1);
    // The count moves only if the server's state really changes. When a detail answer has already
    // brought the new mark and count, the late answer to the same tap must not add one again.
    if (ok && confirmedWant_ != want) {
        confirmedWant_ = want;
        confirmedWantNum_ = std::max(0, confirmedWantNum_ + (want ? 1 : -1));
    }
    if (!ok)
        KQUtil::showText(message.empty() ? std::string("网络不给力，请稍后重试") : message, view());
    if (wantRequestsInFlight_ > 0)
        return; // a later tap's answer settles the header
    // Mark and count go back (or stay) at what the server holds, whatever order the answers came in.
    goodsModel_.wantNum = confirmedWantNum_;
    headerView_->setIsWant(confirmedWant_);
    headerView_->updateWantStatus();
    headerView_->setShownWantCount(confirmedWantNum_);
}

void XQGoodsDetailFrameViewController::ownedTaped()
{
    if (askGuestToLogin())
        return;
    XQAnalytics::recordEventValue("goodsModule", "owner");
    // Set before presenting, because viewWillDisappear reads it to tell the composer from other
    // screens.
    needHiddenNav_ = true;
    KQUtil::presentControlelr(XQAppraiseViewController::initWithGoodsId(goodsModel_.goodsId),
                              navigationController() ? navigationController() : shared_from_this());
}

void XQGoodsDetailFrameViewController::editPhotoTaped()
{
    if (askGuestToLogin())
        return;
    XQAnalytics::recordEventValue("goodsModule", "pictureEdit");
    XQAnalytics::recordEventValue("goodsDetail", "editPic");
    // Made on the first tap and reused afterwards; only the style and the presenting page are
    // given anew each time.
    if (!actionSheet_) {
        actionSheet_ = kit::create<XQActionSheetView>();
        actionSheet_->goodsId = goodsModel_.goodsId;
    }
    actionSheet_->configShareWithStyle(XQActionSheetStyle::goodsPictureSource, shared_from_this());
}

void XQGoodsDetailFrameViewController::titleDidSelected(int64_t index)
{
    // Also protects the array access below, which has no check of its own. Index 0 is valid, but
    // its event is null, so nothing is recorded for it.
    if (!goodsDetailTypeFromRaw(index))
        return;
    if (const char* event = kGoodsTabEvents[index])
        XQAnalytics::recordEventValue("goodsModule", event);
    // Index 2 on a 375 pt screen scrolls to x = 750. The move is animated, so the header is fitted
    // when the animation ends and not here.
    mutilController()->scrollView()->setContentOffset({static_cast<double>(index) * goodsPageScreenSize().width, 0}, true);
}

void XQGoodsDetailFrameViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // Runs during a drag as well as during the animated move after a title tap, so the strip
    // follows the pager in both.
    tabView_->didScroll(scrollView);
}

void XQGoodsDetailFrameViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    tabView_->didEndDecelerating(scrollView);
    // The pager rests on whole pages, so the offset divided by the width is the tab index: 750 /
    // 375 = 2.
    updateScrollOrigin(static_cast<int64_t>(scrollView.contentOffset().x / goodsPageScreenSize().width));
}

// A scroll started by a title tap ends without slowing down from a drag, so it arrives here and
// needs the same final step.
void XQGoodsDetailFrameViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    scrollViewDidEndDecelerating(scrollView);
}
