/*
 * Places two ranking lists side by side in a horizontal pager and keeps a title bar in step with
 * it. setup builds the lists and the pager, and viewDidLoad then lays them out, so setup has to
 * run first. Control runs both ways: a tapped title scrolls the pager, and the pager's scroll
 * callbacks are handed back to the title bar.
 */
#include "Controller/ClockIn/XQClockInRankMergedViewController.h"

#include "Controller/ClockIn/XQClockInRankViewController.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilLayout.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQClockInRankMergedViewController> XQClockInRankMergedViewController::initWithClockIn(
    const ATClockInModel& clockIn)
{
    return kit::create<XQClockInRankMergedViewController>(clockIn);
}

void XQClockInRankMergedViewController::setup()
{
    XQViewController::setup();
    allController_ = XQClockInRankViewController::initWithClockInId(clockInModel_.clockInId, 0);
    followController_ = XQClockInRankViewController::initWithClockInId(clockInModel_.clockInId, 1);
    // The order here must match the titles and the page arithmetic: index 0 is "全部", index 1 is
    // "关注".
    multiController_ = XQMutliViewController::makeWithViewControllers({allController_, followController_});
    // shared_from_this() needs an owning shared_ptr to exist already, so this step cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<kit::ViewController>(shared_from_this());
    allController_->setTopViewController(self);
    followController_->setTopViewController(self);
}

std::shared_ptr<VCTitleScrollView> XQClockInRankMergedViewController::titleScrollView()
{
    // Built on the first call and reused afterwards, so viewDidLoad and the scroll callbacks work
    // on the same bar.
    if (titleScrollView_)
        return titleScrollView_;
    titleScrollView_ = VCTitleScrollView::makeWithTArray({"全部", "关注"}, 0x01C2C3, 70);
    const double width = kit::Screen::mainScreen().bounds().size.width;
    // Centred horizontally just under the navigation bar: on a screen 375 wide, x is (375 - 140) /
    // 2 = 117.5.
    titleScrollView_->setFrame(
        {(width - kSelectAreaWidth) / 2, XQTheme::navigationBarHeight, kSelectAreaWidth, kSelectAreaHeight});
    titleScrollView_->setBackgroundColor(XQTheme::background);
    titleScrollView_->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(
        std::static_pointer_cast<XQClockInRankMergedViewController>(shared_from_this())));
    titleScrollView_->setIsVerticalLineHidden(false);
    titleScrollView_->setScrollsToTop(false);
    return titleScrollView_;
}

void XQClockInRankMergedViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle("打卡排行榜");
    view()->setBackgroundColor(XQTheme::background);
    view()->addSubview(titleScrollView());
    view()->addSubview(multiController_->view());
    multiController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(
        std::static_pointer_cast<XQClockInRankMergedViewController>(shared_from_this())));
    // The pager starts this far down, and each list gets the same distance as bottom inset so its
    // last rows can still scroll into view. With a bar height of 64 it would be 64 + 44 = 108.
    const double below = XQTheme::navigationBarHeight + kSelectAreaHeight;
    for (const auto& list : {allController_, followController_})
        KQUtil::change(std::static_pointer_cast<kit::ScrollView>(list->tableView()), kit::EdgeInsets{-35, 0, below, 0});
    KQUtil::changeOriginY(multiController_->view(), below);
    // One screen width is the offset of page 1. The delegate is set earlier in this method, so the
    // title bar can follow this opening slide.
    multiController_->scrollView()->setContentOffset({kit::Screen::mainScreen().bounds().size.width, 0}, true);
}

void XQClockInRankMergedViewController::titleDidSelected(int64_t index)
{
    XQAnalytics::recordEventValue("clockIn", index == 1 ? "rankViewFollow" : "rankAll");
    // Page offset is index times screen width: at 375 wide, index 0 gives 0 and index 1 gives 375.
    multiController_->scrollView()->setContentOffset(
        {static_cast<double>(index) * kit::Screen::mainScreen().bounds().size.width, 0}, true);
}

void XQClockInRankMergedViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQClockInRankMergedViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

// An animated setContentOffset ends here and not in scrollViewDidEndDecelerating, which follows a
// finger swipe. Both forward to the same title bar call, so the selected title settles either way.
void XQClockInRankMergedViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}
