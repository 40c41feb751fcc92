/*
 * Shows three list screens side by side under a title bar that both drives and follows the
 * sideways scrolling. The constructor builds the lists and the pager from the passed models, setup
 * hands each list this screen as its top controller, and viewDidLoad stacks the views and writes
 * the totals. A tapped title moves the pager by whole screen widths, and the pager's scroll
 * callbacks are passed back to the bar. The totals are the ones given at opening and are not
 * fetched again here.
 */
#include "Controller/Me/XQMergedFavViewController.h"

#include "Controller/Me/XQCollectViewController.h"
#include "Controller/Me/XQFavViewController.h"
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

std::shared_ptr<XQMergedFavViewController> XQMergedFavViewController::initWithUserInfo(const ATUsersModel& userInfo,
                                                                                       const ATMyTotalModel& myTotal)
{
    return kit::create<XQMergedFavViewController>(userInfo, myTotal);
}

void XQMergedFavViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQMergedFavRoute>(
        [](const XQMergedFavRoute& route) { return initWithUserInfo(route.userInfo, route.myTotal); });
}

XQMergedFavViewController::XQMergedFavViewController(const ATUsersModel& userInfo, const ATMyTotalModel& myTotal)
    : userInfo_(userInfo), myTotalInfo_(myTotal)
{
    trendsFavController_ = XQFavViewController::initWithUserInfo(userInfo_, 0);
    postsFavController_ = XQFavViewController::initWithUserInfo(userInfo_, 1);
    newsFavController_ = XQCollectViewController::initWithUserInfo(userInfo_);
    // This order is the page order. It has to match the titles in titleScrollView and the tab
    // names in titleDidSelected, because the three are tied together by index alone.
    multiController_ =
        XQMutliViewController::makeWithViewControllers({trendsFavController_, postsFavController_, newsFavController_});
}

void XQMergedFavViewController::setup()
{
    XQViewController::setup();
    // This waits for setup because no shared_ptr owns the object while its constructor is still
    // running.
    auto self = kit::sharedFrom(this);
    trendsFavController_->setTopViewController(self);
    postsFavController_->setTopViewController(self);
    newsFavController_->setTopViewController(self);
}

void XQMergedFavViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    setTitle(loginMemberId() == userInfo_.userId ? "喜欢" : "TA的喜欢");
    view()->setBackgroundColor(XQTheme::background);
    view()->addSubview(titleScrollView());
    view()->addSubview(multiController_->view());
    multiController_->setDelegate(std::static_pointer_cast<XQMutliViewControllerDelegate>(kit::sharedFrom(this)));
    // The lists are of two classes, so each is cast to the table base they share and one loop can
    // treat them alike.
    for (const std::shared_ptr<XQTableViewController>& list :
         {std::static_pointer_cast<XQTableViewController>(trendsFavController_),
          std::static_pointer_cast<XQTableViewController>(postsFavController_),
          std::static_pointer_cast<XQTableViewController>(newsFavController_)}) {
        // The bottom inset equals the distance the pager is moved down below, so that rows pushed
        // down by that much can still be scrolled into view.
        KQUtil::change(std::static_pointer_cast<kit::ScrollView>(list->tableView()),
                       kit::EdgeInsets{0, 0, XQTheme::navigationBarHeight + kSelectAreaHeight, 0});
        list->tableView()->setContentOffset({0, 0});
    }
    KQUtil::changeOriginY(multiController_->view(), XQTheme::navigationBarHeight + kSelectAreaHeight);
    // The labels already exist by now: titleScrollView made them above with the text "0", and the
    // getters return those same objects.
    trendsNumLabel()->setText(std::to_string(myTotalInfo_.trendsFavNum));
    postsNumLabel()->setText(std::to_string(myTotalInfo_.postsFavNum));
    newsNumLabel()->setText(std::to_string(myTotalInfo_.newsFavNum));
}

// Takes the field by reference so that the first call can fill it. Touches are turned off so that
// a tap on a number is left to the title button it lies over.
std::shared_ptr<kit::Label> XQMergedFavViewController::numLabel(std::shared_ptr<kit::Label>& label)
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

std::shared_ptr<kit::Label> XQMergedFavViewController::trendsNumLabel()
{
    return numLabel(trendsNumLabel_);
}

std::shared_ptr<kit::Label> XQMergedFavViewController::postsNumLabel()
{
    return numLabel(postsNumLabel_);
}

std::shared_ptr<kit::Label> XQMergedFavViewController::newsNumLabel()
{
    return numLabel(newsNumLabel_);
}

// Builds the bar on the first call and returns the same one later. The field is set last, so
// calling this getter from inside the body would start a second bar.
std::shared_ptr<VCTitleScrollView> XQMergedFavViewController::titleScrollView()
{
    if (titleScrollView_)
        return titleScrollView_;
    auto bar = VCTitleScrollView::makeWithTArray({"动态", "话题", "资讯"}, XQTheme::rgbOf(XQTheme::theme),
                                                 kSelectAreaWidth / 3);
    bar->setFrame({(kit::Screen::mainScreen().bounds().size.width - kSelectAreaWidth) / 2, XQTheme::navigationBarHeight,
                   kSelectAreaWidth, kSelectAreaHeight});
    bar->setBackgroundColor(XQTheme::background);
    bar->setTitleDelegate(std::static_pointer_cast<VCTitleScrollViewDelegate>(kit::sharedFrom(this)));
    bar->setIsVerticalLineHidden(false);
    bar->setScrollsToTop(false);
    // The negative left inset moves each title to the left and leaves room for its number.
    for (const auto& button : bar->buttonArray())
        button->setTitleEdgeInsets({0, -18, 0, 0});
    auto bounds = std::static_pointer_cast<kit::View>(bar);
    for (const auto& label : {trendsNumLabel(), postsNumLabel(), newsNumLabel()})
        bar->addSubview(label);
    kit::makeConstraints(trendsNumLabel(), [&](kit::ConstraintMaker& make) {
        // 270 / 6 = 45 is the middle of the first title, so its number starts at 55.
        make.left().equalTo(bounds).offset(kSelectAreaWidth / 6 + 10);
        make.centerY().equalTo(bounds);
    });
    kit::makeConstraints(postsNumLabel(), [&](kit::ConstraintMaker& make) {
        // This number is centred at 135 + 23 = 158, so it grows to both sides with more digits,
        // while the outer two grow to the right.
        make.centerX().equalTo(bounds).offset(23);
        make.centerY().equalTo(bounds);
    });
    kit::makeConstraints(newsNumLabel(), [&](kit::ConstraintMaker& make) {
        make.left().equalTo(bounds).offset(kSelectAreaWidth * 5 / 6 + 10);
        make.centerY().equalTo(bounds);
    });
    titleScrollView_ = bar;
    return titleScrollView_;
}

void XQMergedFavViewController::titleDidSelected(int64_t index)
{
    XQAnalytics::recordEventValue("favourPage", index == 0 ? "trendsTab" : index == 1 ? "postsTab" : "newsTab");
    // Index 2 on a screen 375 wide scrolls to 750. The move is animated by code, so its end is
    // reported through scrollViewDidEndScrollingAnimation, which therefore does the same as the
    // end of a swipe.
    multiController_->scrollView()->setContentOffset(
        {static_cast<double>(index) * kit::Screen::mainScreen().bounds().size.width, 0}, true);
}

void XQMergedFavViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    titleScrollView()->didScroll(scrollView);
}

void XQMergedFavViewController::scrollViewDidEndDecelerating(kit::ScrollView& scrollView)
{
    titleScrollView()->didEndDecelerating(scrollView);
}

void XQMergedFavViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView)
{
    scrollViewDidEndDecelerating(scrollView);
}
