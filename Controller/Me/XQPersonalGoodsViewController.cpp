/*
 * Shows three goods lists of one member as pages under a title bar and keeps bar, pages and totals
 * in step. The constructor gets the lists from ScreenRouter and hands them to the pager; setup
 * makes the screen their delegate, and viewDidLoad places the views. A title tap moves the pager's
 * scroll view, whose scroll events come back through the delegate methods and go on to the title
 * bar. New totals come from the lists and go straight into labels that are made on first use.
 */
#include "Controller/Me/XQPersonalGoodsViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "core/KQMemberId.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace {
// Leaves out null entries and keeps the order: with the three lists present, pages 0, 1 and 2 are
// kinds 0, 1 and 2, which titleDidSelected relies on when it turns a title index into an offset.
std::vector<std::shared_ptr<XQViewController>> pagesOf(const std::shared_ptr<XQTableViewController> (&lists)[3])
{
    std::vector<std::shared_ptr<XQViewController>> pages;
    for (const auto& list : lists)
        if (list)
            pages.push_back(list);
    return pages;
}
} // namespace

std::shared_ptr<XQPersonalGoodsViewController> XQPersonalGoodsViewController::initWithUserInfo(
    const ATUsersModel& userInfo, const ATMyTotalModel& myTotal)
{
    return kit::create<XQPersonalGoodsViewController>(userInfo, myTotal);
}

void XQPersonalGoodsViewController::registerScreens()
{
    // The route carries both models, so the factory lambda needs no captures and can outlive the
    // caller.
    ScreenRouter::shared().registerRoute<XQPersonalGoodsRoute>(
        [](const XQPersonalGoodsRoute& route) { return initWithUserInfo(route.userInfo, route.myTotal); });
}

XQPersonalGoodsViewController::XQPersonalGoodsViewController(const ATUsersModel& userInfo, const ATMyTotalModel& myTotal)
    : userInfo_(userInfo), myTotalInfo_(myTotal)
{
    for (int32_t type = 0; type < 3; ++type) {
        XQGoodsListRoute route;
        route.userInfo = userInfo_;
        route.listType = type;
        // The cast yields null when the router returns nothing or a screen of another type, which
        // is why the loops over lists_ test each entry.
        lists_[type] = std::dynamic_pointer_cast<XQTableViewController>(ScreenRouter::shared().make(route));
    }
    multiController_ = XQMutliViewController::makeWithViewControllers(pagesOf(lists_));
}

void XQPersonalGoodsViewController::setup()
{
    XQViewController::setup();
    // Delegates are set here and not in the constructor, because shared_from_this works only once
    // a shared_ptr owns the object.
    auto self = std::dynamic_pointer_cast<XQPersonalGoodsViewController>(shared_from_this());
    for (const auto& list : lists_) {
        if (!list)
            continue;
        list->setTopViewController(self);
        // The delegate interface is found by a cast, so this screen needs no knowledge of the
        // concrete list class; a list without it is left without a delegate.
        if (auto target = std::dynamic_pointer_cast<XQGoodsListDelegateTarget>(list))
            target->setDelegate(std::static_pointer_cast<XQGoodsListViewControllerDelegate>(self));
    }
}

void XQPersonalGoodsViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    const bool own = loginMemberId() == userInfo_.userId;
    setTitle(own ? "我的物品" : "TA的物品");
    view()->setBackgroundColor(XQTheme::background);
    view()->addSubview(titleScrollView());
    view()->addSubview(multiController_->view());
    multiController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(
        std::dynamic_pointer_cast<XQPersonalGoodsViewController>(shared_from_this())));
    // Stops paging by finger on the member's own page; titleDidSelected still changes pages by
    // setting the offset.
    multiController_->scrollView()->setScrollEnabled(!own);
    for (const auto& list : lists_) {
        if (!list)
            continue;
        // The bottom inset equals the distance the pager's view is moved down at the end of this
        // method, so the last rows can be scrolled up into view. Change both values together.
        KQUtil::change(std::static_pointer_cast<kit::ScrollView>(list->tableView()),
                       kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + kSelectAreaHeight, 0});
        list->tableView()->setContentOffset({0, 0}); // the first row at the top of the new inset
    }
    KQUtil::changeOriginY(multiController_->view(), XQTheme::navigationBarHeight + kSelectAreaHeight);
}

// Takes the field by reference, so the label made on the first call is stored in it and later
// calls return the same one. It reads "0" until totals arrive, and ignores touches so that a tap
// on the number can reach the title under it.
std::shared_ptr<kit::Label> XQPersonalGoodsViewController::numLabel(std::shared_ptr<kit::Label>& label)
{
    if (!label) {
        label = kit::Label::create();
        label->setFont(kit::Font::systemFont(15));
        label->setText("0");
        label->setTextColor(XQTheme::lightGrayText);
        label->setUserInteractionEnabled(false);
    }
    return label;
}

std::shared_ptr<kit::Label> XQPersonalGoodsViewController::linkNumLabel()
{
    return numLabel(linkNumLabel_);
}

std::shared_ptr<kit::Label> XQPersonalGoodsViewController::wantNumLabel()
{
    return numLabel(wantNumLabel_);
}

std::shared_ptr<kit::Label> XQPersonalGoodsViewController::ownedNumLabel()
{
    return numLabel(ownedNumLabel_);
}

std::shared_ptr<VCTitleScrollView> XQPersonalGoodsViewController::titleScrollView()
{
    if (titleScrollView_)
        return titleScrollView_;
    auto bar = VCTitleScrollView::makeWithTArray({"标识", "关注", "点评"}, XQTheme::rgbOf(XQTheme::theme),
                                                 kSelectAreaWidth / 3);
    // Centres the bar horizontally: on a screen 320 wide, x is (320 - 270) / 2 = 25.
    bar->setFrame({(kit::Screen::mainScreen().bounds().size.width - kSelectAreaWidth) / 2, XQTheme::navigationBarHeight,
                   kSelectAreaWidth, kSelectAreaHeight});
    bar->setBackgroundColor(XQTheme::background);
    bar->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::dynamic_pointer_cast<XQPersonalGoodsViewController>(shared_from_this())));
    bar->setIsVerticalLineHidden(false);
    bar->setScrollsToTop(false);
    // The negative left inset shifts the titles to the left and leaves room for the numbers.
    for (const auto& button : bar->buttonArray())
        button->setTitleEdgeInsets({0, -17, 0, 0});
    auto bounds = std::static_pointer_cast<kit::View>(bar);
    // The labels join the bar before their constraints are made, since those refer to the bar.
    for (const auto& label : {linkNumLabel(), wantNumLabel(), ownedNumLabel()})
        bar->addSubview(label);
    kit::makeConstraints(linkNumLabel(), [&](kit::ConstraintMaker& make) {
        // Each title is 270 / 3 = 90 wide, so the first is centred at 45 and its number starts at
        // 56. The third is centred at 225, its number at 236. The middle number is instead centred
        // 21 right of the bar's middle, at 156.
        make.left().equalTo(bounds).offset(kSelectAreaWidth / 6 + 11);
        make.centerY().equalTo(bounds);
    });
    kit::makeConstraints(wantNumLabel(), [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(bounds).offset(21);
        make.centerY().equalTo(bounds);
    });
    kit::makeConstraints(ownedNumLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bounds).offset(kSelectAreaWidth * 5 / 6 + 11);
        make.centerY().equalTo(bounds);
    });
    titleScrollView_ = bar;
    return titleScrollView_;
}

void XQPersonalGoodsViewController::titleDidSelected(int64_t index)
{
    XQAnalytics::recordEventValue("myGoods", index == 0 ? "mark" : index == 1 ? "desire" : "own");
    // Pages are one screen width apart: index 2 on a screen 375 wide gives offset 750. The move is
    // animated, so its end is reported to scrollViewDidEndScrollingAnimation.
    multiController_->scrollView()->setContentOffset(
        {static_cast<double>(index) * kit::Screen::mainScreen().bounds().size.width, 0}, true);
}

void XQPersonalGoodsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQPersonalGoodsViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

void XQPersonalGoodsViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    // An animated move set by code ends without a deceleration; forwarding it lets the title bar
    // finish a tap just as it finishes a swipe.
    scrollViewDidEndDecelerating(scrollView);
}

void XQPersonalGoodsViewController::goodsListViewControllerDidChangeCellWithLinkCount(int64_t linkCount,
                                                                                      int64_t wantCount,
                                                                                      int64_t ownedCount)
{
    linkNumLabel()->setText(std::to_string(linkCount));
    wantNumLabel()->setText(std::to_string(wantCount));
    ownedNumLabel()->setText(std::to_string(ownedCount));
}
