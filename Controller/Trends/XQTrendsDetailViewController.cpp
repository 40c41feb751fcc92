/*
 * Shows one post as a table of five sections: the post, its likers, hot replies, all replies and
 * recommended posts, with a reply composer and, when logged out, a login box. Answers for the post
 * go through parseResultList, which on page 1 replaces the post, likers and hot replies, and
 * returns new reply rows for the base class. Recommendations are a separate paged request that
 * starts when the replies run out. Reply heights start as a lower bound and are measured on
 * demand, with measureRepliesAboveScreen keeping the visible rows in place. Likes show at once and
 * are rolled back if refused.
 */
#include "Controller/Trends/XQTrendsDetailViewController.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "api/trend/ATTrendDelFacade.h"
#include "api/trend/ATTrendDelReplyFacade.h"
#include "api/trend/ATTrendDetailFacade.h"
#include "api/trend/ATTrendLightFacade.h"
#include "api/trend/ATTrendMoreRecommendFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "core/XQTheme.h"
#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/LoginRoutes.h"
#include "Model/Routes/MessageCenterRoutes.h"

namespace {

// The order of these numbers matters: headers are given only from kHotSection on, and the header
// titles are looked up by section - kHotSection. A new section also has to be counted in
// numberOfSectionsInTableView.
constexpr int64_t kTrendSection = 0;
constexpr int64_t kLikersSection = 1;
constexpr int64_t kHotSection = 2;
constexpr int64_t kReplySection = 3;
constexpr int64_t kRecommendSection = 4;
constexpr double kSectionHeaderHeight = 33;
constexpr double kNoHeight = 0.01;
constexpr double kLikersHeight = 60;
constexpr double kLoginBoxHeight = 115;

double trendsDetailScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// Gives null when the row object is not a reply, so callers test the result before using it.
std::shared_ptr<ATTrendReplyModel> replyOf(const kit::Object& object)
{
    return object.as<ATTrendReplyModel>();
}

// Type 1 gets its own identifier because its cell is built with a different style number. With a
// shared one, the table could hand a recycled cell of one layout to a post that needs the other.
const char* trendCellIdentifier(const ATTrendModel& trend)
{
    return trend.type == 1 ? "XQThrendsVideoDetailCell" : "XQThrendsImageDetailCell";
}

} // namespace

// --- Creation -----------------------------------------------------------------------------------------

std::shared_ptr<XQTrendsDetailViewController> XQTrendsDetailViewController::initWithTrendsModel(
    std::shared_ptr<ATTrendModel> trend)
{
    return initWithTrendsModel(std::move(trend), false);
}

std::shared_ptr<XQTrendsDetailViewController> XQTrendsDetailViewController::initWithTrendsModel(
    std::shared_ptr<ATTrendModel> trend, bool guest)
{
    // The id is read in its own statement because trend is moved from in the next one. Inside a
    // single argument list the order of evaluation is unspecified, and the id could be read from
    // an emptied pointer.
    int64_t id = trend ? trend->trendId : 0;
    return kit::create<XQTrendsDetailViewController>(std::move(trend), id, guest);
}

std::shared_ptr<XQTrendsDetailViewController> XQTrendsDetailViewController::initWithTrendsId(int64_t trendId)
{
    // Without a model the post section has no row and the header stays unfilled until the first
    // page arrives with the post.
    return kit::create<XQTrendsDetailViewController>(nullptr, trendId, false);
}

void XQTrendsDetailViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQTrendsDetailRoute>([](const XQTrendsDetailRoute& route) {
        if (!route.trend)
            return initWithTrendsId(route.trendId);
        // The page gets its own copy of the route's post, so the like state and cached height it
        // writes later do not touch the caller's object.
        auto detail = initWithTrendsModel(std::make_shared<ATTrendModel>(*route.trend), route.guest);
        // A row's comment control opens the page ready to reply.
        if (route.showKeyboard)
            detail->setShowKeyboard(true);
        return detail;
    });
}

XQTrendsDetailViewController::XQTrendsDetailViewController(std::shared_ptr<ATTrendModel> trend, int64_t trendId,
                                                           bool guest)
    : XQTableViewController(kit::TableViewStyle::plain), trendsId_(trendId), trendsModel_(std::move(trend)),
      isGuest_(guest)
{}

// The post id is part of the name so that each post has its own cache: id 42 gives
// "XQTrendsDetailViewController_42".
std::string XQTrendsDetailViewController::cacheFileName()
{
    return "XQTrendsDetailViewController_" + std::to_string(trendsId_);
}

// One cell is kept for the life of the page instead of going through the reuse queue, because
// changeFavUser refills it directly, whether or not its row is on screen.
std::shared_ptr<XQFavUsersCell> XQTrendsDetailViewController::favUsersCell()
{
    if (!favUsersCell_) {
        favUsersCell_ = XQFavUsersCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                      XQFavUsersCell::kReuseIdentifier);
        favUsersCell_->setDelegate(std::dynamic_pointer_cast<XQTrendsDetailViewController>(shared_from_this()));
        // The button belongs to a cell this page owns, so the action holds the page weakly. A
        // strong pointer would make a cycle and the page would never be released.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        favUsersCell_->favListButton()->addTarget(kit::weakAction(weak, &XQTrendsDetailViewController::enterFavList),
                                                  kit::ControlEvents::touchUpInside);
    }
    return favUsersCell_;
}

// Builds the composer on first use. It calls shared_from_this, so it must not run from the
// constructor, where no shared owner exists yet. Code that only wants to act on an existing
// composer tests replyController_ instead.
std::shared_ptr<KQPostReplyViewController> XQTrendsDetailViewController::replyController()
{
    if (!replyController_) {
        replyController_ = KQPostReplyViewController::initWithThrendsId(static_cast<int32_t>(trendsId_));
        replyController_->setPlaceholderString("优质评论将会置顶展示");
        replyController_->setDelegate(std::dynamic_pointer_cast<XQTrendsDetailViewController>(shared_from_this()));
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

// Within this code only viewDidLoad asks for this controller, and only when logged out. A set
// loginFragmentController_ therefore also tells viewDidLayoutSubviews that there is a login box to
// place.
std::shared_ptr<XQLoginFragmentController> XQTrendsDetailViewController::loginFragmentController()
{
    if (!loginFragmentController_) {
        loginFragmentController_ = kit::create<XQLoginFragmentController>();
        loginFragmentController_->setDelegate(
            std::dynamic_pointer_cast<XQTrendsDetailViewController>(shared_from_this()));
    }
    return loginFragmentController_;
}

std::shared_ptr<XQTrendsDetailRootHeaderView> XQTrendsDetailViewController::headerView()
{
    if (!headerView_) {
        // The header is twice kHeaderShift high, while the scroll view around it is one
        // kHeaderShift high and clips. Only one half shows at a time, and moveHeader chooses
        // which.
        headerView_ = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, trendsDetailScreenWidth(), 2 * kHeaderShift});
        headerView_->setDelegate(std::dynamic_pointer_cast<XQTrendsDetailViewController>(shared_from_this()));
    }
    return headerView_;
}

// Copies the replies out of the base class's rows and drops objects that are not replies, so
// positions in the result need not match table rows.
std::vector<std::shared_ptr<ATTrendReplyModel>> XQTrendsDetailViewController::replyList()
{
    std::vector<std::shared_ptr<ATTrendReplyModel>> out;
    for (const auto& object : dataSource()->modelArray()) {
        if (auto reply = replyOf(object))
            out.push_back(reply);
    }
    return out;
}

// --- Appearing ----------------------------------------------------------------------------------------

void XQTrendsDetailViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    recomPage_ = 1;
    auto composer = replyController();
    view()->addSubview(composer->view());
    setupNavigationBar();
    // A page opened with a model can show its author straight away. One opened by id waits for
    // parseResultList to fill the header.
    if (trendsModel_)
        fillHeader();
    auto table = tableView();
    // The bottom inset keeps the last rows clear of the composer bar. When logged out, the login
    // box covers that place instead, and the inset is set again to its 115.
    KQUtil::change(table, kit::EdgeInsets{kTopInset, 0, KQPostReplyViewController::kBarHeight, 0});
    if (!isLogin()) {
        view()->addSubview(loginFragmentController()->loginContainerView());
        KQUtil::change(table, kit::EdgeInsets{kTopInset, 0, kLoginBoxHeight, 0});
    }
    // The parameters and the answer type must be registered before requestFirstPage uses them.
    // parseResultList reads the same ATTrendDetailResult type, so the two have to change together.
    registerPageationMethodClass<ATTrendDetailFacade, ATTrendDetailResult>(
        {{"limit", kReplyPageSize}, {"trendId", trendsId_}});
    requestFirstPage();
    // The observer holds the page weakly: the page keeps the token, and a strong capture would
    // keep the page alive through its own observer.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = weak.lock())
            KQUtil::showText("举报成功", self->view());
    });
}

void XQTrendsDetailViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // The fields are tested rather than calling the getters, which would create a composer or a
    // login box merely because a layout pass ran.
    if (replyController_)
        replyController_->placeInHost();
    if (loginFragmentController_) {
        auto box = loginFragmentController_->loginContainerView();
        kit::Rect bounds = view()->bounds();
        // The box is placed again on each layout pass so that it follows the bottom edge: in a
        // view 667 high it starts at 667 - 115 = 552.
        box->setFrame({0, bounds.size.height - kLoginBoxHeight, bounds.size.width, kLoginBoxHeight});
    }
}

void XQTrendsDetailViewController::setupNavigationBar()
{
    // Serves as a clipping window rather than something the user scrolls: scrolling is off, and
    // the header inside is moved by code in moveHeader.
    headerScrollView_ = kit::ScrollView::create({7, 0, trendsDetailScreenWidth(), kHeaderShift});
    headerScrollView_->setScrollEnabled(false);
    headerScrollView_->setPagingEnabled(true);
    headerScrollView_->setShowsHorizontalScrollIndicator(false);
    headerScrollView_->setScrollsToTop(false);
    headerScrollView_->setClipsToBounds(true);
    headerScrollView_->addSubview(headerView());
    navigationItem().setTitleView(headerScrollView_);
}

void XQTrendsDetailViewController::fillHeader()
{
    // Needs trendsModel_ to be set. viewDidLoad checks for it and parseResultList assigns it just
    // before calling here.
    const auto& trend = *trendsModel_;
    headerView()->fillUserInfo(trend.userInfo, trend.formatTime, trend.isDel, trend.isFollow, 1, trendsId_);
}

void XQTrendsDetailViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    replyController()->ownerWillAppear();
    if (isGuest_) {
        if (auto nav = navigationController())
            nav->setNavigationBarHidden(false, animated);
    }
}

void XQTrendsDetailViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // The request for the keyboard is used up once. Without clearing the flag, coming back from a
    // page pushed on top would raise the keyboard again.
    if (!showKeyboard_)
        return;
    replyController()->showKeyboard();
    showKeyboard_ = false;
}

void XQTrendsDetailViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    if (replyController_)
        replyController_->ownerWillDisappear();
}

// --- Loading ------------------------------------------------------------------------------------------

std::vector<kit::Object> XQTrendsDetailViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATTrendDetailResult>();
    if (!answer)
        return {};
    auto detail = std::make_shared<ATTrendDetailModel>(answer->data);
    // A post id of 0 means the answer carries no post. The post, likers and hot replies shown so
    // far are then kept, while the replies in the answer are still read below.
    if (currentPage() == 1 && detail->detail.trendId != 0) {
        // This pointer shares ownership of the whole detail model but points at the post inside
        // it. trendsModel_ and trendsDetailModel_->detail are then one object, so a changed like
        // count is seen through both, and the detail model lives as long as either pointer.
        trendsModel_ = std::shared_ptr<ATTrendModel>(detail, &detail->detail);
        trendsDetailModel_ = detail;
        hotReplyList_.clear();
        for (const auto& reply : detail->hotReplyList)
            hotReplyList_.push_back(std::make_shared<ATTrendReplyModel>(reply));
        fillHeader();
        // Recommendations start over with the new first page. An answer still on its way for a
        // later page no longer matches recomPage_ and is dropped: if page 3 was asked for and the
        // counter is back at 1, its rows are ignored.
        recomPage_ = 1;
        recomUserArry_.clear();
    }
    setLastId(detail->lastId);
    // A later page skips replies already shown (one sent from here meanwhile, or a shifted page).
    std::set<int32_t> shown;
    // On page 1 the set stays empty, so a refresh can bring back replies that the old list also
    // held. On later pages, with 11 and 12 shown, an answer of 12 and 13 adds only 13.
    if (currentPage() > 1) {
        for (const auto& reply : replyList())
            shown.insert(reply->trendReplyId);
    }
    std::vector<kit::Object> rows;
    for (const auto& reply : detail->replyList) {
        if (shown.count(reply.trendReplyId) == 0)
            rows.emplace_back(std::make_shared<ATTrendReplyModel>(reply));
    }
    return rows;
}

void XQTrendsDetailViewController::reloadData()
{
    // The rows may be new ones, so measuring starts from the first reply again, and only after the
    // base class has reloaded, because it reads row positions from the table. Calls to
    // tableView()->reloadData() bypass this method and keep the progress, which suits changes that
    // leave the earlier replies in place.
    firstUnmeasured_ = 0;
    XQTableViewController::reloadData();
    measureRepliesAboveScreen(KeepShown::offset);
}

void XQTrendsDetailViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    // Without replies there is no list to scroll to the end of, so the recommendations are
    // requested right away. The second test avoids asking again when some are already there.
    if (dataSource()->modelArray().empty() && recomUserArry_.empty())
        requestRecommendUsers();
}

void XQTrendsDetailViewController::requestNextPage()
{
    // The end of the replies is where recommendations take over: the same request for more then
    // loads the next page of those instead.
    if (!hasNextPage()) {
        requestRecommendUsers();
        return;
    }
    XQTableViewController::requestNextPage();
}

void XQTrendsDetailViewController::requestRecommendUsers()
{
    // Only one recommendation request runs at a time, since scrolling can ask many times in a row.
    // The flag also keeps two requests for the same page from adding its rows twice.
    if (recomDoingRequest_)
        return;
    recomDoingRequest_ = true;
    if (!dataSource()->modelArray().empty())
        setupFooterView();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The page number is captured with the request so the answer can be compared with recomPage_,
    // which may have been reset in the meantime.
    int32_t page = recomPage_;
    ATTrendMoreRecommendFacade().moreRecommendtrendId(
        static_cast<int32_t>(trendsId_), page, std::string(),
        [weak, page](std::shared_ptr<ATTrendMoreRecommendResult> result, std::optional<kit::Error> error,
                     std::shared_ptr<const kit::Json>) {
            auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(weak.lock());
            if (!self)
                return;
            // Cleared before the answer is examined, so that a failure does not block later
            // requests.
            self->recomDoingRequest_ = false;
            self->unloadFooterView();
            // A failed or refused answer changes neither the rows nor the page: the next drag asks again.
            if (error || !result || result->status != 200 || page != self->recomPage_)
                return;
            if (page == 1)
                self->recomUserArry_.clear();
            for (const auto& row : result->data.list)
                self->recomUserArry_.push_back(std::make_shared<ATRecommendModel>(row));
            // Moves on only after an accepted answer, so a page that failed is requested again
            // under the same number.
            self->recomPage_ += 1;
            self->tableView()->reloadData();
        });
}

// --- Table --------------------------------------------------------------------------------------------

int64_t XQTrendsDetailViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // The count is fixed and sections without data report zero rows, which keeps the section
    // numbers valid in every state of the page.
    return 5;
}

int64_t XQTrendsDetailViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    switch (section) {
    case kTrendSection: return trendsModel_ ? 1 : 0;
    case kLikersSection:
        // The likers row needs at least one liker and a post without vote options. Login is not
        // tested here: when logged out the row still exists, but has height 0 and an empty cell.
        return trendsDetailModel_ && !trendsDetailModel_->favUsersList.empty() && trendsModel_ &&
                       trendsModel_->vote.option.empty()
                   ? 1
                   : 0;
    case kHotSection: return static_cast<int64_t>(hotReplyList_.size());
    case kReplySection: return static_cast<int64_t>(dataSource()->modelArray().size());
    case kRecommendSection: return static_cast<int64_t>(recomUserArry_.size());
    default: return 0;
    }
}

// Any section other than the hot one is looked up in the full reply list, so callers must check
// the section themselves. A row outside the list gives null, not an error.
std::shared_ptr<ATTrendReplyModel> XQTrendsDetailViewController::replyAt(const kit::IndexPath& indexPath)
{
    if (indexPath.section == kHotSection) {
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= hotReplyList_.size())
            return nullptr;
        return hotReplyList_[static_cast<size_t>(indexPath.row)];
    }
    auto& rows = dataSource()->modelArray();
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return nullptr;
    return replyOf(rows[static_cast<size_t>(indexPath.row)]);
}

std::shared_ptr<kit::TableViewCell> XQTrendsDetailViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                        const kit::IndexPath& indexPath)
{
    auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(shared_from_this());
    switch (indexPath.section) {
    case kTrendSection: {
        // The dereference relies on numberOfRowsInSection returning no row for this section while
        // trendsModel_ is null.
        const char* identifier = trendCellIdentifier(*trendsModel_);
        auto cell = std::dynamic_pointer_cast<XQThrendsCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
        if (!cell) {
            // The style number has to be chosen the same way as in trendHeight. Otherwise the row
            // would be measured with one layout and drawn with another.
            cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier,
                                                trendsModel_->type == 1 ? 3 : 1);
            cell->setDelegate(self);
            cell->setIsTrendDetail(true);
            cell->contentMutilLine(true);
        }
        // Filling happens outside the creation block because a recycled cell still shows the
        // content of its earlier use.
        cell->fillModel(trendsModel_);
        return cell;
    }
    case kLikersSection: {
        // Goes with the height of 0 from heightForRowAtIndexPath: the table needs some cell for
        // the row, but a logged-out visitor sees no likers.
        if (!isLogin())
            return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
        auto cell = favUsersCell();
        cell->fillModel(trendsDetailModel_);
        return cell;
    }
    case kHotSection:
    case kReplySection: {
        auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
            tableView.dequeueReusableCellWithIdentifier(XQTrendsReplyCell::kReuseIdentifier));
        if (!cell) {
            cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                    XQTrendsReplyCell::kReuseIdentifier);
            cell->setContainerView(view());
            cell->setDelegate(self);
        }
        cell->fillModel(replyAt(indexPath));
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<XQTrendsNewsDoubleListCell>(
            tableView.dequeueReusableCellWithIdentifier(XQTrendsNewsDoubleListCell::kReuseIdentifier));
        if (!cell) {
            cell = XQTrendsNewsDoubleListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                             XQTrendsNewsDoubleListCell::kReuseIdentifier);
            cell->setDelegate(self);
        }
        const auto& row = recomUserArry_[static_cast<size_t>(indexPath.row)];
        // Each half points into the shared row and keeps that whole row alive while the cell holds
        // it. An id of 0 marks an empty half and is passed as null: a row with only trends1 filled
        // shows just its left side.
        auto left = row->trends1.trendId != 0 ? std::shared_ptr<ATTrendModel>(row, &row->trends1) : nullptr;
        auto right = row->trends2.trendId != 0 ? std::shared_ptr<ATTrendModel>(row, &row->trends2) : nullptr;
        cell->fillWithLeftModel(left, right);
        return cell;
    }
    }
}

double XQTrendsDetailViewController::trendHeight()
{
    // The height is cached on the model, and anything above 0 counts as measured. Code that
    // changes the post's content in place has to set height back to 0, or the row keeps its old
    // size.
    if (trendsModel_->height > 0)
        return trendsModel_->height;
    std::string key = trendsModel_->type == 1 ? "XQThrendsVideoDetailCellForHeight"
                                              : "XQTrendsImageDetailCellForHeight";
    auto& cells = offscreenCells();
    auto measuring = std::dynamic_pointer_cast<XQThrendsCell>(cells[key]);
    if (!measuring) {
        measuring = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, key,
                                                 trendsModel_->type == 1 ? 3 : 1);
        cells[key] = measuring;
    }
    // The cell must be filled before cellHeight is read, because the same offscreen cell is used
    // again for other measurements.
    measuring->fillModelForHeight2(trendsModel_);
    trendsModel_->height = measuring->cellHeight();
    return trendsModel_->height;
}

double XQTrendsDetailViewController::replyHeight(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    // A row that holds no reply takes no space instead of failing.
    if (!reply)
        return 0;
    if (reply->height > 0)
        return reply->height;
    // A reference into the cache, so the assignment below stores the new cell there and later
    // replies are measured with the same one.
    auto& cell = offscreenCells()["XQTrendsReplyCellForHeight"];
    if (!cell)
        cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsReplyCellForHeight");
    auto measuring = std::static_pointer_cast<XQTrendsReplyCell>(cell);
    measuring->fillModelForHeight(reply);
    reply->height = measuring->cellHeight();
    return reply->height;
}

std::optional<double> XQTrendsDetailViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                            const kit::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case kTrendSection: return trendHeight();
    // Must agree with cellForRowAtIndexPath, which supplies an empty cell when logged out.
    case kLikersSection: return isLogin() ? kLikersHeight : 0;
    case kHotSection:
    case kReplySection: return replyHeight(replyAt(indexPath));
    default: return kMarginManager().recommendTrendsHeight;
    }
}

// Rows placed by a lower bound only grow when measured: the rows below move down, and no row that
// was below the screen before slides into view unmeasured. So the answer of 200 replies measures the
// few rows the page shows.
std::optional<double> XQTrendsDetailViewController::estimatedHeightForRowAtIndexPath(kit::TableView&,
                                                                                     const kit::IndexPath& indexPath)
{
    // Only replies still unmeasured get an estimate. For the rest the real height is either fixed,
    // cached or needed for a few rows only.
    if (indexPath.section != kReplySection)
        return std::nullopt;
    auto reply = replyAt(indexPath);
    if (!reply || reply->height > 0)
        return std::nullopt;
    // Counts the images and the screen width but leaves out the text. Text can only add height,
    // which makes this the lower bound that the scheme depends on.
    return XQTrendsReplyCell::heightWithoutText(reply->images.size(), trendsDetailScreenWidth());
}

// Replies above the screen are kept measured, so that a reply measured as it comes on screen moves
// only the rows below it and what the screen shows stays put. After a new list of replies while the
// page is scrolled, those above the screen are measured and the offset kept: the same replies show
// where they were. After a jump over replies not measured yet, those are measured and the offset
// moves by what they grew: the rows on screen stay where they are.
void XQTrendsDetailViewController::measureRepliesAboveScreen(KeepShown keep)
{
    // Example: the offset is 1000, replies start at 200, each estimated at 50 and measured at 80.
    // Keeping the rows, the 16 replies placed above 1000 are measured, grow by 16 * 30 = 480, and
    // the offset becomes 1480. Keeping the offset, measuring stops after 10 replies, since 200 +
    // 10 * 80 = 1000, and the offset stays at 1000.
    auto table = tableView();
    // Reloading and moving the offset below can trigger scroll callbacks that lead back here, and
    // the flag stops that recursion. The section count is checked because the table may not have
    // loaded its sections yet.
    if (measuringAbove_ || table->numberOfSections() <= kReplySection)
        return;
    const auto& rows = dataSource()->modelArray();
    // The data source can already hold rows the table has not loaded, or fewer than it still
    // shows. The smaller count keeps both the row positions and the array access within range.
    const size_t count = std::min(rows.size(), static_cast<size_t>(table->numberOfRowsInSection(kReplySection)));
    if (firstUnmeasured_ >= count)
        return;
    // Read before the reload, so that the new offset is worked out from the position the user was
    // seeing.
    const double top = table->contentOffset().y;
    // Every reply before firstUnmeasured_ stands at its height, so this is where the next one starts.
    double y =
        table->rectForRowAtIndexPath(kit::IndexPath::forRow(static_cast<int64_t>(firstUnmeasured_), kReplySection)).y();
    double growth = 0;
    bool changed = false;
    for (; firstUnmeasured_ < count; ++firstUnmeasured_) {
        const kit::Rect shown = table->rectForRowAtIndexPath(
            kit::IndexPath::forRow(static_cast<int64_t>(firstUnmeasured_), kReplySection));
        // Kept rows: the replies the table places above the screen now. Kept offset: those above it
        // once measured.
        if ((keep == KeepShown::rows ? shown.y() : y) >= top)
            break;
        const double height = replyHeight(replyOf(rows[firstUnmeasured_]));
        // Tracked apart from growth, because differences can cancel out: +10 and -10 give a growth
        // of 0, yet both rows need the reload.
        changed = changed || height != shown.height();
        growth += height - shown.height();
        y += height;
    }
    if (!changed)
        return;
    measuringAbove_ = true;
    // The table's own reload is called on purpose. This class's reloadData would reset
    // firstUnmeasured_ and start the measuring over.
    table->reloadData();
    if (keep == KeepShown::rows)
        table->setContentOffset({table->contentOffset().x, top + growth});
    measuringAbove_ = false;
}

std::optional<double> XQTrendsDetailViewController::heightForHeaderInSection(kit::TableView& tableView, int64_t section)
{
    // The post and likers sections have no header, and later ones have one only when they have
    // rows. viewForHeaderInSection applies the same condition, so that height and view agree.
    if (section < kHotSection)
        return kNoHeight;
    return numberOfRowsInSection(tableView, section) > 0 ? kSectionHeaderHeight : kNoHeight;
}

std::optional<double> XQTrendsDetailViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return kNoHeight;
}

std::shared_ptr<kit::View> XQTrendsDetailViewController::viewForHeaderInSection(kit::TableView& tableView,
                                                                                int64_t section)
{
    if (section < kHotSection || numberOfRowsInSection(tableView, section) == 0)
        return nullptr;
    static const char* const titles[] = {"最热评论", "全部评论", "推荐"};
    double w = trendsDetailScreenWidth();
    auto header = kit::View::create({0, 0, w, kSectionHeaderHeight});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create({15, 0, w - 15, kSectionHeaderHeight});
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(XQTheme::grayText);
    label->setBackgroundColor(XQTheme::background);
    label->setClipsToBounds(true);
    // The index is relative to the hot section: section 3 gives titles[1]. The header only exists
    // from kHotSection on, so it does not become negative.
    label->setText(titles[section - kHotSection]);
    header->addSubview(label);
    return header;
}

void XQTrendsDetailViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    // Done before the login check, so that a visitor's tap does not leave the row highlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isLogin())
        return;
    if (indexPath.section == kLikersSection) {
        enterFavList();
        return;
    }
    if (indexPath.section != kHotSection && indexPath.section != kReplySection)
        return;
    if (auto reply = replyAt(indexPath))
        replyController()->replyTrendsWithReplyId(reply->trendReplyId, reply->userInfo.userName);
}

void XQTrendsDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    auto table = tableView();
    if (&scrollView != table.get())
        return;
    // Comes before the visible rows are read, because measuring can reload the table and move the
    // offset, which changes which rows are visible.
    measureRepliesAboveScreen(KeepShown::rows);
    // The paging base asks for more only while replies are shown. Recommendations follow the replies,
    // so a drag past the end of a trend without replies still asks for the next recommendation page
    // (and again for a page that failed).
    if (dataSource()->modelArray().empty() && scrollView.isDragging() &&
        scrollView.contentOffset().y + scrollView.bounds().height() - scrollView.contentInset().bottom >
            scrollView.contentSize().height)
        requestNextPage();
    auto visible = table->indexPathsForVisibleRows();
    if (visible.empty())
        return;
    // The first visible row decides: the header switches only when the replies have scrolled off
    // the top completely, not when a recommendation first appears at the bottom.
    bool atRecommendations = visible.front().section == kRecommendSection;
    // Scroll callbacks arrive continuously, so the animation starts only when the state changes.
    if (atRecommendations != headerUp_)
        moveHeader(atRecommendations);
}

void XQTrendsDetailViewController::moveHeader(bool up)
{
    // Up slides the header by -kHeaderShift, which brings its lower half into the clipping window,
    // and hides the composer while recommendations are at the top. Down reverses both.
    headerUp_ = up;
    auto header = headerView();
    auto composer = replyController()->view();
    kit::ViewAnimation::animateWithDuration(kHeaderSeconds,
                                            [header, up] { KQUtil::changeOriginY(header, up ? -kHeaderShift : 0); });
    composer->setHidden(up);
}

// --- The trend cell -----------------------------------------------------------------------------------

void XQTrendsDetailViewController::fav(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend || !isLogin())
        return;
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "favor"}});
    // isFav already holds the new state here, so the likers row changes together with the button
    // and does not wait for the answer.
    changeFavUser(trend->isFav != 0);
    // Remembers the state this request stands for. If the user taps again before the answer, isFav
    // differs from it and a late refusal leaves the newer choice alone.
    int32_t likedNow = trend->isFav;
    std::weak_ptr<ATTrendModel> weakTrend = trend;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The cell has switched the like; a refusal or a failure puts the earlier state back.
    XQCommonService::sharedInstance().fav(*trend, view(), [weakTrend, weak, likedNow](bool accepted) {
        // The model is corrected before the page is looked up, so another holder of the same model
        // sees the right state even if this page has been closed.
        auto model = weakTrend.lock();
        if (accepted || !model || model->isFav != likedNow)
            return;
        model->isFav = likedNow ? 0 : 1;
        // Undoes the step of the tap: a like that raised the count from 10 to 11 goes back to 10,
        // and a withdrawn like is added again. The lower limit keeps the count from falling below
        // 0.
        model->fav = std::max(0, model->fav + (likedNow ? -1 : 1));
        auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(weak.lock());
        if (!self)
            return;
        self->changeFavUser(model->isFav != 0);
        self->tableView()->reloadData();
        if (auto owner = self->delegate_.lock())
            owner->favStateChagned(model);
    });
    // The delegate hears of the change at once and, if the like is refused, a second time with the
    // restored state.
    if (auto owner = delegate_.lock())
        owner->favStateChagned(trend);
}

void XQTrendsDetailViewController::changeFavUser(bool liked)
{
    if (!trendsDetailModel_)
        return;
    ATUsersModel profile = KQUserManager::sharedInstance().getUserInfo();
    auto login = loginMemberId();
    // The logged-in id takes precedence, and the stored profile's id is used only when there is
    // none.
    int32_t me = login ? *login : profile.userId;
    std::vector<ATUsersModel> users;
    // The user is always taken out first and then put in front if liked is set. Calling this twice
    // with the same value therefore never lists the user twice.
    for (const auto& user : trendsDetailModel_->favUsersList) {
        if (user.userId != me)
            users.push_back(user);
    }
    if (liked) {
        // A stored profile may have no id. It gets the one compared above, since otherwise a later
        // unlike would not find this entry and could not remove it.
        if (profile.userId == 0)
            profile.userId = me;
        users.insert(users.begin(), profile);
    }
    // Read before the list is replaced. It decides whether only the likers section is reloaded,
    // where a row may now appear, or the whole table.
    bool wasEmpty = trendsDetailModel_->favUsersList.empty();
    trendsDetailModel_->favUsersList = std::move(users);
    if (trendsModel_)
        trendsDetailModel_->detail.fav = trendsModel_->fav;
    favUsersCell()->fillModel(trendsDetailModel_);
    if (wasEmpty)
        tableView()->reloadSections({kLikersSection}, kit::TableViewRowAnimation::automatic);
    else
        tableView()->reloadData();
}

void XQTrendsDetailViewController::enterMyPage(const ATUsersModel& user)
{
    if (!isLogin())
        return;
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "avatar"}});
    unifiedPushController(ScreenRouter::shared().make(XQMyPageRoute{.userId = user.userId}));
}

void XQTrendsDetailViewController::enterTagsPage(const ATTagModel& tag)
{
    if (isGuest_)
        XQAnalytics::recordEvent("firstPage", {{"version_1", "topic"}});
    else
        XQAnalytics::recordEvent("trendsDetail", {{"version_1", "tag"}});
    unifiedPushController(
        ScreenRouter::shared().make(XQTagImageListRoute{.tagId = tag.tagId, .tagName = tag.tagName, .userId = 0}));
}

void XQTrendsDetailViewController::enterGoodsDetail(const ATGoodsModel& goods)
{
    // Recorded before the login check, so taps by logged-out visitors are counted too, although
    // they go no further.
    XQAnalytics::recordEventValue("trendsDetail", "goods");
    if (!isLogin())
        return;
    unifiedPushController(ScreenRouter::shared().make(XQGoodsDetailRoute{.goodsId = goods.goodsId, .title = goods.title}));
}

void XQTrendsDetailViewController::enterClockInMainPage(const ATClockInModel& clockIn)
{
    unifiedPushController(
        ScreenRouter::shared().make(XQClockInMainRoute{.clockInId = clockIn.clockInId}));
}

// --- Replies ------------------------------------------------------------------------------------------

void XQTrendsDetailViewController::deleteReply(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    if (!reply)
        return;
    // loginMemberId gives an optional, and an empty one compares unequal to any id. The event is
    // thus recorded whenever the post's author is not the one known to be logged in.
    if (trendsModel_ && trendsModel_->userInfo.userId != loginMemberId())
        XQAnalytics::recordEventVersion2Value("trendsDetail", "deleteReply");
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    KQUtil::showHud(view());
    ATTrendDelReplyFacade().delReplytrendReplyId(
        reply->trendReplyId, reply->trendId,
        [weak](std::shared_ptr<ATTrendDelReplyResult> result, std::optional<kit::Error> error,
               std::shared_ptr<const kit::Json>) {
            auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(weak.lock());
            if (!self)
                return;
            KQUtil::hideHud(self->view());
            if (!result) {
                KQUtil::showText(error ? error->description : "删除失败", self->view());
                return;
            }
            KQUtil::showText(result->msg, self->view());
            // The first page is requested again instead of removing one row, because the same
            // reply can stand in both the hot and the full list. With any other status the message
            // is shown and the lists stay as they are.
            if (result->status == 200)
                self->requestFirstPage();
        });
}

void XQTrendsDetailViewController::trendsReplyCellLighten(XQTrendsReplyCell&,
                                                          const std::shared_ptr<ATTrendReplyModel>& reply)
{
    if (!reply)
        return;
    // Held weakly because a refresh can replace the reply models while the request is running.
    std::weak_ptr<ATTrendReplyModel> weakReply = reply;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATTrendLightFacade().lighttrendReplyId(
        reply->trendReplyId, reply->trendId,
        [weak, weakReply](std::shared_ptr<ATTrendLightResult> result, std::optional<kit::Error> error,
                          std::shared_ptr<const kit::Json>) {
            auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(weak.lock());
            if (!self || (result && result->status == 200))
                return;
            KQUtil::showText(result ? result->msg : (error ? error->description : ""), self->view());
            // The cell showed the light at once; take it back.
            if (XQReplyCellFields::of(weakReply.lock().get()).takeBackLight())
                self->tableView()->reloadData();
        });
}

void XQTrendsDetailViewController::replyUser(XQTrendsReplyCell& cell)
{
    // Finds the row from the cell and treats the call as a tap on it, so the login check and the
    // composer setup stay in one place. A cell without a row in the table is ignored.
    auto indexPath = tableView()->indexPathForCell(cell);
    if (indexPath)
        didSelectRowAtIndexPath(*tableView(), *indexPath);
}

bool XQTrendsDetailViewController::isOwner()
{
    auto me = loginMemberId();
    // False until a post has been loaded, and false when no login id is known, so unknown
    // ownership counts as not owning.
    return trendsModel_ && isLogin() && me && *me == trendsModel_->userInfo.userId;
}

void XQTrendsDetailViewController::replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    if (!reply)
        return;
    // The sent reply goes to the end of the list without a new request. parseResultList leaves it
    // out if a later page contains it as well.
    dataSource()->modelArray().emplace_back(reply);
    // The scroll goes to where the new row really is: every reply above it is measured first.
    for (const auto& row : dataSource()->modelArray())
        replyHeight(replyOf(row));
    auto table = tableView();
    table->reloadData();
    // The append above guarantees at least one row: three earlier replies make four, and the new
    // one has index 3.
    int64_t last = static_cast<int64_t>(dataSource()->modelArray().size()) - 1;
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(last, kReplySection), kit::TableViewScrollPosition::middle,
                                  true);
}

void XQTrendsDetailViewController::popUp(bool up)
{
    if (auto owner = delegate_.lock())
        owner->replyViewPopUp(up);
}

// --- Likers, header bar, recommendations, login box -----------------------------------------------------

void XQTrendsDetailViewController::enterUserPage(const ATUsersModel& user)
{
    // Recorded in addition to the avatar event that enterMyPage sends when logged in, so one tap
    // here can produce both.
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "favorListAvatar"}});
    enterMyPage(user);
}

void XQTrendsDetailViewController::enterFavList()
{
    XQAnalytics::recordEvent("trendsDetail", {{"version_1", "favorList"}});
    // The route's userId field carries the post's id here, not that of a user. The list is reached
    // from the likers button and from a tap on the likers row.
    unifiedPushController(
        ScreenRouter::shared().make(XQFansListRoute{.typeId = 3, .userId = trendsId_}));
}

void XQTrendsDetailViewController::deleteTrendsType(int64_t, int64_t)
{
    // Both arguments are ignored: what gets deleted is always the post this page shows.
    deleteTrends();
}

void XQTrendsDetailViewController::clickedButtonAtIndex(kit::AlertView&, int64_t buttonIndex)
{
    // Only the button with index 1 deletes. Any other choice closes the question without effect.
    if (buttonIndex == 1)
        deleteTrends();
}

void XQTrendsDetailViewController::deleteTrends()
{
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    KQUtil::showHud(view());
    ATTrendDelFacade().deltrendId(static_cast<int32_t>(trendsId_), [weak](std::shared_ptr<ATTrendDelResult> result,
                                                                          std::optional<kit::Error> error,
                                                                          std::shared_ptr<const kit::Json>) {
        auto self = std::dynamic_pointer_cast<XQTrendsDetailViewController>(weak.lock());
        if (!self)
            return;
        KQUtil::hideHud(self->view());
        if (!result || result->status != 200) {
            KQUtil::showText(result ? result->msg : (error ? error->description : "删除失败"), self->view());
            return;
        }
        // The delegate is told before the page is popped, while the page is still in place. The
        // model it gets is null if the page was opened by id and no first page has been parsed.
        if (auto owner = self->delegate_.lock())
            owner->deleteSuccessTrends(self->trendsModel_);
        if (auto nav = self->navigationController())
            nav->popViewControllerAnimated(true);
    });
}

void XQTrendsDetailViewController::headerViewDidPopToRoot()
{
    XQAnalytics::recordEventVersion2Value("trendsDetail", "homepage");
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void XQTrendsDetailViewController::showTrendsDetail(int64_t trendId)
{
    // The chosen post opens as a further page of the same kind on the stack. It is given only the
    // id, so it loads its own data and shares no model with this page.
    unifiedPushController(initWithTrendsId(trendId));
}

void XQTrendsDetailViewController::pushLoginViewController()
{
    unifiedPushController(ScreenRouter::shared().make(XQLoginRoute{}));
}

void XQTrendsDetailViewController::pushTavuLoginController()
{
    unifiedPushController(ScreenRouter::shared().make(XQTavuLoginRoute{}));
}

void XQTrendsDetailViewController::pushRegisterViewController()
{
    unifiedPushController(ScreenRouter::shared().make(XQRegisterRoute{}));
}

void XQTrendsDetailViewController::unifiedPushController(const std::shared_ptr<kit::ViewController>& controller)
{
    // The one place where this page pushes others. It does nothing when the page is outside a
    // navigation controller or when no controller was supplied.
    auto nav = navigationController();
    if (nav && controller)
        nav->pushViewController(controller, true);
}
