#include "Controller/Trends/XQTrendsDetailRootViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Controller/Trends/XQTrendsBridgePostsViewController.h"
#include "Model/Routes/MeRoutes.h"
#include "api/posts/ATPostsDelFacade.h"
#include "api/trend/ATTrendDelFacade.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr int64_t kPostItem = 3;
constexpr int64_t kNextPageDistance = 4;
constexpr double kHeaderHeight = 44;

} // namespace

// --- XQAnalyticsManager ---------------------------------------------------------------------------------

XQAnalyticsManager& XQAnalyticsManager::sharedInstance()
{
    static XQAnalyticsManager instance;
    return instance;
}

void XQAnalyticsManager::resetForTesting()
{
    sharedInstance() = XQAnalyticsManager();
}

bool XQAnalyticsManager::firstUsingSweepLeft()
{
    if (didSweepLeft)
        return true;
    didSweepLeft = true;
    return false;
}

bool XQAnalyticsManager::firstUsingSweepRight()
{
    if (didSweepRight)
        return true;
    didSweepRight = true;
    return false;
}

// --- The container --------------------------------------------------------------------------------------

std::shared_ptr<XQTrendsDetailRootViewController> XQTrendsDetailRootViewController::initWithTrendsModel(
    std::shared_ptr<XQTrendCoterieList> list, int64_t row)
{
    return kit::create<XQTrendsDetailRootViewController>(std::move(list), row);
}

XQTrendsDetailRootViewController::XQTrendsDetailRootViewController(std::shared_ptr<XQTrendCoterieList> list,
                                                                   int64_t row)
    : list_(list ? std::move(list) : std::make_shared<XQTrendCoterieList>()), row_(row)
{}

XQTrendsDetailRootViewController::Window XQTrendsDetailRootViewController::windowFor(int64_t count, int64_t row)
{
    if (count <= 0)
        return {};
    row = std::clamp<int64_t>(row, 0, count - 1);
    if (count <= 3)
        return {0, count, row};
    if (row == 0)
        return {0, 3, 0};
    if (row == count - 1)
        return {count - 3, 3, 2};
    return {row - 1, 3, 1};
}

double XQTrendsDetailRootViewController::pageWidth() const
{
    return kit::Screen::mainScreen().bounds().size.width;
}

std::shared_ptr<kit::ScrollView> XQTrendsDetailRootViewController::mainScrollView()
{
    if (!mainScrollView_) {
        mainScrollView_ = kit::ScrollView::create(view()->bounds());
        mainScrollView_->setPagingEnabled(true);
        mainScrollView_->setShowsHorizontalScrollIndicator(false);
        mainScrollView_->setDirectionalLockEnabled(true);
        mainScrollView_->setScrollsToTop(false);
        mainScrollView_->setDelegate(kit::sharedFrom(this));
    }
    return mainScrollView_;
}

std::shared_ptr<kit::ScrollView> XQTrendsDetailRootViewController::headerScrollView()
{
    if (!headerScrollView_) {
        headerScrollView_ = kit::ScrollView::create({7, 2, 3 * pageWidth(), kHeaderHeight});
        headerScrollView_->setScrollEnabled(false);
        headerScrollView_->setPagingEnabled(true);
        headerScrollView_->setShowsHorizontalScrollIndicator(false);
        headerScrollView_->setDirectionalLockEnabled(true);
        headerScrollView_->setScrollsToTop(false);
        headerScrollView_->setClipsToBounds(true);
    }
    return headerScrollView_;
}

std::shared_ptr<XQTrendsBridgePostsViewController> XQTrendsDetailRootViewController::pageAt(int64_t position) const
{
    if (position < 0 || position >= static_cast<int64_t>(pages_.size()))
        return nullptr;
    return pages_[static_cast<size_t>(position)];
}

void XQTrendsDetailRootViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    navigationItem().setTitleView(headerScrollView());
    view()->addSubview(mainScrollView());
    if (list_->empty() || row_ > static_cast<int64_t>(list_->size()) - 1) {
        pop();
        // The opener still hears that its list ran out (count - row <= 4): it may bring more.
        requestNextPage();
        return;
    }
    layoutWindow();
    requestNextPage();
}

void XQTrendsDetailRootViewController::viewDidLayoutSubviews()
{
    XQViewController::viewDidLayoutSubviews();
    kit::Rect bounds = view()->bounds();
    if (mainScrollView_->frame() == bounds)
        return;
    mainScrollView_->setFrame(bounds);
    layoutWindow();
}

std::shared_ptr<kit::ImageView> XQTrendsDetailRootViewController::userInfoImageView()
{
    if (!userInfoImageView_) {
        userInfoImageView_ = kit::ImageView::create();
        userInfoImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
    }
    return userInfoImageView_;
}

void XQTrendsDetailRootViewController::viewWillAppear(bool animated)
{
    if (forceTouchMode_ == ForceTouchMode::preview) {
        // The shown page's bar, drawn on white, stands in for the navigation bar a preview lacks.
        if (auto shown = pageAt(window_.shown)) {
            auto header = shown->headView();
            header->setBackgroundColor(kit::Color::whiteColor());
            headerScrollView()->layoutIfNeeded();
            auto snapshot = userInfoImageView();
            snapshot->setImage(KQUtil::capture(header));
            snapshot->setFrame({20, 10, pageWidth(), 64});
            view()->addSubview(snapshot);
            header->setBackgroundColor(kit::Color::clearColor());
        }
    } else if (forceTouchMode_ == ForceTouchMode::committed && userInfoImageView_) {
        userInfoImageView_->removeFromSuperview();
    }
    XQViewController::viewWillAppear(animated);
}

void XQTrendsDetailRootViewController::viewDidAppear(bool animated)
{
    XQViewController::viewDidAppear(animated);
    if (appeared_)
        return;
    appeared_ = true;
    if (!popped_ && !list_->empty() && !arrayBounds())
        layoutWindow(); // the neighbours of the shown item
}

void XQTrendsDetailRootViewController::replyViewPopUp(bool up)
{
    mainScrollView()->setScrollEnabled(!up);
}

void XQTrendsDetailRootViewController::favStateChagned(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    for (const auto& record : *list_) {
        if (!record || record->type == kPostItem || record->trends.trendId != trend->trendId ||
            &record->trends == trend.get())
            continue;
        record->trends.isFav = trend->isFav;
        record->trends.fav = trend->fav;
    }
}

void XQTrendsDetailRootViewController::whoCanScrollToTop()
{
    for (int64_t p = 0; p < static_cast<int64_t>(pages_.size()); ++p) {
        auto page = pages_[static_cast<size_t>(p)];
        auto table = page ? page->tableView() : nullptr;
        if (table)
            table->setScrollsToTop(p == window_.shown);
    }
}

void XQTrendsDetailRootViewController::viewWillDisappear(bool animated)
{
    XQViewController::viewWillDisappear(animated);
    kit::NotificationCenter::defaultCenter().post("kNotificationVideoStop");
}

// Works the window out for the current list and row and puts a page at each of its positions,
// keeping every page that already shows an item of the window.
void XQTrendsDetailRootViewController::layoutWindow()
{
    int64_t count = static_cast<int64_t>(list_->size());
    window_ = windowFor(count, row_);
    std::array<std::shared_ptr<XQTrendsBridgePostsViewController>, 3> placed;
    std::vector<std::shared_ptr<XQTrendsBridgePostsViewController>> spare = std::move(removedPages_);
    removedPages_.clear();
    for (auto& page : pages_) {
        if (page)
            spare.push_back(page);
    }
    // First the pages whose item stays in the window.
    for (int64_t p = 0; p < window_.pages; ++p) {
        const auto& item = (*list_)[static_cast<size_t>(window_.first + p)];
        auto it = std::find_if(spare.begin(), spare.end(), [&](const auto& page) { return page->item() == item; });
        if (it != spare.end()) {
            placed[static_cast<size_t>(p)] = *it;
            spare.erase(it);
        }
    }
    // Then the others load the remaining items.
    for (int64_t p = 0; p < window_.pages; ++p) {
        auto& page = placed[static_cast<size_t>(p)];
        if (page)
            continue;
        if (!spare.empty()) {
            page = spare.back();
            spare.pop_back();
        } else {
            page = XQTrendsBridgePostsViewController::init();
            page->setNavgationBarStyle(XQBarStyle::untouched);
            // A page in a slot pushes what it opens through the container's navigation controller.
            page->setTopViewController(kit::sharedFrom(this));
            addChildViewController(page);
        }
        page->setDetailDelegate(std::weak_ptr<XQTrendsDetailViewControllerDelegate>(kit::sharedFrom(this)));
        // Before the first appearance a long list loads only the shown item.
        if (p != window_.shown && !appeared_ && count > 3)
            continue;
        if (p == window_.shown && showKeyboard_) {
            page->setShowKeyboard(true);
            showKeyboard_ = false;
        }
        page->setTrendModel((*list_)[static_cast<size_t>(window_.first + p)]);
    }
    for (const auto& page : spare) {
        page->setEq(-1);
        page->view()->removeFromSuperview();
        page->headView()->removeFromSuperview();
    }
    double w = pageWidth();
    kit::Rect bounds = mainScrollView()->bounds();
    std::weak_ptr<XQTrendsDetailRootHeaderViewDelegate> self = kit::sharedFrom(this);
    for (int64_t p = 0; p < window_.pages; ++p) {
        auto& page = placed[static_cast<size_t>(p)];
        page->setEq(p);
        page->view()->setFrame({static_cast<double>(p) * w, 0, w, bounds.size.height});
        if (page->view()->superview() != mainScrollView_)
            mainScrollView_->addSubview(page->view());
        auto header = page->headView();
        header->setDelegate(self);
        KQUtil::change(header, static_cast<double>(p) * w);
        if (header->superview() != headerScrollView_)
            headerScrollView()->addSubview(header);
    }
    pages_ = placed;
    whoCanScrollToTop();
    mainScrollView_->setContentSize({static_cast<double>(window_.pages) * w, bounds.size.height});
    headerScrollView()->setContentSize({static_cast<double>(window_.pages) * w, 48});
    mainScrollView_->setContentOffset({static_cast<double>(window_.shown) * w, 0});
    headerScrollView_->setContentOffset({static_cast<double>(window_.shown) * w, 0});
    for (int64_t p = 0; p < window_.pages; ++p)
        placed[static_cast<size_t>(p)]->headView()->setAlpha(p == window_.shown ? 1 : 0);
}

void XQTrendsDetailRootViewController::setTrendsModelArray(std::shared_ptr<XQTrendCoterieList> list)
{
    if (list)
        list_ = std::move(list);
}

void XQTrendsDetailRootViewController::reloadLeftAndRightData()
{
    if (!isViewLoaded() || arrayBounds())
        return;
    // A list that changes while the member swipes (its next page arriving as the swipe nears the
    // end) waits for the pages to rest: laying the window out now would set the offsets back and
    // end the swipe.
    const auto& scroll = mainScrollView();
    if (scroll->isTracking() || scroll->isDragging() || scroll->isDecelerating() || deleteAnimateFlag_) {
        relayoutWhenResting_ = true;
        return;
    }
    relayoutWhenResting_ = false;
    layoutWindow();
}

bool XQTrendsDetailRootViewController::arrayBounds()
{
    if (row_ < static_cast<int64_t>(list_->size()))
        return false;
    pop();
    return true;
}

void XQTrendsDetailRootViewController::requestNextPage()
{
    if (static_cast<int64_t>(list_->size()) - row_ > kNextPageDistance)
        return;
    if (auto owner = delegate_.lock())
        owner->requestNextPageFormTrendDetailRootView();
}

void XQTrendsDetailRootViewController::settle()
{
    double w = pageWidth();
    if (w <= 0 || window_.pages == 0)
        return;
    int64_t position = std::clamp<int64_t>(static_cast<int64_t>(std::lround(mainScrollView()->contentOffset().x / w)),
                                           0, window_.pages - 1);
    int64_t moved = position - window_.shown;
    const bool removal = std::exchange(deleteAnimateFlag_, false);
    const bool relayout = std::exchange(relayoutWhenResting_, false);
    if (removal) {
        // The list lost the item: the row stays and the window is worked out again around it.
        if (list_->empty()) {
            // Nothing left to show: close, and let the opener bring its next page as at opening.
            pop();
            requestNextPage();
            return;
        }
        if (arrayBounds())
            return;
        // The items from the row on are one fewer now.
        requestNextPage();
        layoutWindow();
        if (static_cast<int64_t>(list_->size()) > 3)
            settled();
        return;
    }
    if (arrayBounds())
        return;
    if (moved == 0) {
        if (relayout)
            layoutWindow();
        return;
    }
    int64_t count = static_cast<int64_t>(list_->size());
    if (count <= 3) {
        // A short list shows all its items side by side: only the settled position changes; the
        // row stays as opened and nothing is asked, posted or recorded.
        window_.shown = position;
        if (relayout) {
            row_ = std::min(window_.first + position, count - 1);
            layoutWindow();
        }
        return;
    }
    if (moved > 0)
        requestNextPage();
    row_ = window_.first + position;
    // The swipe events count only swipes that move the pages (the window shifts), not a move
    // between the window's edge positions.
    if (windowFor(count, row_).first != window_.first) {
        if (moved > 0) {
            if (XQAnalyticsManager::sharedInstance().firstUsingSweepRight())
                XQAnalytics::recordEvent("trendsDetail", {{"version_1", "seeRight"}});
        } else if (XQAnalyticsManager::sharedInstance().firstUsingSweepLeft()) {
            XQAnalytics::recordEvent("trendsDetail", {{"version_1", "seeLeft"}});
        }
    }
    layoutWindow();
    settled();
}

// What follows every settled swipe of a list of four or more: re-centred pages hear that they show
// again, the opener follows the row, and playing videos stop.
void XQTrendsDetailRootViewController::settled()
{
    int64_t count = static_cast<int64_t>(list_->size());
    if (row_ != 0 && row_ != count - 1) {
        for (const auto& page : pages_) {
            if (page)
                page->viewWillAppear(false);
        }
    }
    if (auto owner = delegate_.lock())
        owner->scrollToTrend(row_);
    kit::NotificationCenter::defaultCenter().post("kNotificationVideoStop");
}

void XQTrendsDetailRootViewController::removeEq(int64_t position)
{
    auto page = pageAt(position);
    if (!page)
        return;
    page->setEq(-1);
    page->view()->removeFromSuperview();
    page->headView()->removeFromSuperview();
    pages_[static_cast<size_t>(position)] = nullptr;
    removedPages_.push_back(std::move(page));
}

void XQTrendsDetailRootViewController::changeX(double x, int64_t eq)
{
    auto page = pageAt(eq);
    // The position left of it must be free (taken out by removeEq or moved on before).
    if (!page || eq < 1 || pages_[static_cast<size_t>(eq - 1)])
        return;
    page->setEq(eq - 1);
    KQUtil::change(page->view(), x);
    KQUtil::change(page->headView(), x);
    pages_[static_cast<size_t>(eq - 1)] = std::move(page);
    pages_[static_cast<size_t>(eq)] = nullptr;
}

void XQTrendsDetailRootViewController::removeEq0()
{
    removeEq(0);
    changeX(0, 1);
    changeX(pageWidth(), 2);
}

void XQTrendsDetailRootViewController::removeEq1()
{
    removeEq(1);
    changeX(pageWidth(), 2);
}

void XQTrendsDetailRootViewController::removeEq2()
{
    removeEq(2);
}

void XQTrendsDetailRootViewController::reloadTrendDetailView(int64_t position,
                                                             const std::shared_ptr<ATTrendCoterieModel>& trendModel)
{
    auto page = pageAt(position);
    if (page && trendModel)
        page->setTrendModel(trendModel);
}

void XQTrendsDetailRootViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (&scrollView != mainScrollView_.get() || !headerScrollView_)
        return;
    double x = scrollView.contentOffset().x;
    headerScrollView_->setContentOffset({x, 0});
    double w = pageWidth();
    if (w <= 0)
        return;
    // The bars cross-fade with the pages: the settled page's bar fades out as the pages move away
    // from it (1 - p) while the other bars fade in (p), p being the pages' distance in page widths.
    const double p = std::min(1.0, std::fabs(x - static_cast<double>(window_.shown) * w) / w);
    for (int64_t position = 0; position < window_.pages; ++position) {
        if (auto page = pages_[static_cast<size_t>(position)])
            page->headView()->setAlpha(position == window_.shown ? 1 - p : p);
    }
}

void XQTrendsDetailRootViewController::scrollViewDidEndDecelerating(kit::ScrollView&)
{
    settle();
}

void XQTrendsDetailRootViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate)
{
    // A drag let go at rest: a list changed meanwhile is laid out now.
    if (&scrollView == mainScrollView_.get() && !willDecelerate && relayoutWhenResting_)
        settle();
}

void XQTrendsDetailRootViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView&)
{
    // Only a removal in place moves the pages by an animated scroll; any other one (the offset set
    // back after a rotation, a scroll to the top) settles nothing.
    if (deleteAnimateFlag_)
        settle();
}

void XQTrendsDetailRootViewController::enterMyPage(const ATUsersModel& user)
{
    if (auto nav = navigationController())
        nav->pushViewController(ScreenRouter::shared().make(XQMyPageRoute{.userId = user.userId}), true);
}

void XQTrendsDetailRootViewController::deleteTrendsType(int64_t type, int64_t unionId)
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    auto done = [weak, type, unionId](bool accepted, const std::string& message) {
        auto self = std::static_pointer_cast<XQTrendsDetailRootViewController>(weak.lock());
        if (!self)
            return;
        if (!accepted) {
            KQUtil::showText(message, self->view());
            return;
        }
        if (auto owner = self->delegate_.lock())
            owner->deleteTrendCoterieType(type, unionId);
        self->pop();
    };
    if (type == kPostItem) {
        ATPostsDelFacade().delpostsId(static_cast<int32_t>(unionId), [done](std::shared_ptr<ATPostsDelResult> result,
                                                                            std::optional<kit::Error> error,
                                                                            std::shared_ptr<const kit::Json>) {
            done(result && result->status == 200, result ? result->msg : (error ? error->description : ""));
        });
        return;
    }
    ATTrendDelFacade().deltrendId(static_cast<int32_t>(unionId), [done](std::shared_ptr<ATTrendDelResult> result,
                                                                        std::optional<kit::Error> error,
                                                                        std::shared_ptr<const kit::Json>) {
        done(result && result->status == 200, result ? result->msg : (error ? error->description : ""));
    });
}

void XQTrendsDetailRootViewController::headerViewDidPopToRoot()
{
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void XQTrendsDetailRootViewController::pop()
{
    if (popped_)
        return;
    popped_ = true;
    auto nav = navigationController();
    if (nav && nav->topViewController() == shared_from_this())
        nav->popViewControllerAnimated(true);
}
