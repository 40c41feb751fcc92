/*
 * Shows two reward rankings of a room as horizontal pages under a title bar. setup() creates the
 * lists and their container, and viewDidLoad places the views and slides to the second page. A
 * title tap scrolls the container, and the container's scroll events are handed back to the title
 * bar, which keeps the two in step. The order of the titles must match the order of the lists.
 */
#include "Controller/Live/XQLiveRewardRankViewController.h"

#include "Controller/Live/XQLiveRewardListViewController.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQLiveRewardRankViewController> XQLiveRewardRankViewController::initWithRoom(const ATRoomModel& room)
{
    return kit::create<XQLiveRewardRankViewController>(room);
}

void XQLiveRewardRankViewController::setup()
{
    totalController_ = XQLiveRewardListViewController::initWithRoom(roomModel_, 0);
    dayController_ = XQLiveRewardListViewController::initWithRoom(roomModel_, 1);
    // The position here is the page index: 0 is the overall list, 1 the day's, as in the titles of
    // titleScrollView.
    multiController_ = XQMutliViewController::makeWithViewControllers({totalController_, dayController_});
    XQViewController::setup();
    // shared_from_this() needs an owning shared_ptr, which does not exist yet in the constructor,
    // so the lists are tied to this screen here. They use it to reach a navigation controller when
    // a row is tapped.
    auto self = std::static_pointer_cast<kit::ViewController>(shared_from_this());
    totalController_->setTopViewController(self);
    dayController_->setTopViewController(self);
}

std::shared_ptr<VCTitleScrollView> XQLiveRewardRankViewController::titleScrollView()
{
    // Built on first use and then kept, so viewDidLoad and the scroll callbacks work on the same
    // bar.
    if (titleScrollView_)
        return titleScrollView_;
    titleScrollView_ = VCTitleScrollView::makeWithTArray({"总榜", "日榜"}, 0x01C2C3, selectAreaWidth * 0.5);
    // Centres the bar: on a screen 375 wide it starts at (375 - 180) / 2 = 97.5. Each of the two
    // titles gets 90.
    titleScrollView_->setFrame({(kScreenSize().width - selectAreaWidth) / 2, XQTheme::navigationBarHeight,
                                selectAreaWidth, selectAreaHeight});
    titleScrollView_->setBackgroundColor(XQTheme::background);
    titleScrollView_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::static_pointer_cast<XQLiveRewardRankViewController>(shared_from_this())));
    titleScrollView_->setIsVerticalLineHidden(false);
    titleScrollView_->setScrollsToTop(false);
    return titleScrollView_;
}

void XQLiveRewardRankViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("排行榜");
    view()->setBackgroundColor(XQTheme::background);
    view()->addSubview(titleScrollView());
    view()->addSubview(multiController_->view());
    multiController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(
        std::static_pointer_cast<XQLiveRewardRankViewController>(shared_from_this())));
    // The container moves down by this much, so its bottom part leaves the screen by the same
    // amount. The equal bottom inset lets the last rows scroll up into view; change both together.
    const double below = XQTheme::navigationBarHeight + selectAreaHeight;
    for (const auto& list : {totalController_, dayController_})
        list->setBottomInsetOnly(below);
    KQUtil::changeOriginY(multiController_->view(), below);
    titleDidSelected(1);
}

void XQLiveRewardRankViewController::titleDidSelected(int64_t index)
{
    // Pages are one screen wide: on a width of 375, index 1 scrolls to x = 375.
    multiController_->scrollView()->setContentOffset({static_cast<double>(index) * kScreenSize().width, 0}, true);
}

void XQLiveRewardRankViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQLiveRewardRankViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

void XQLiveRewardRankViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    // An animated setContentOffset, as in titleDidSelected, ends with this callback and not with a
    // deceleration, so the title bar is told through the same path.
    scrollViewDidEndDecelerating(scrollView);
}
