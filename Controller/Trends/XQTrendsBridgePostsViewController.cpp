/*
 * Shows the detail page of one trend or one post in a five-section table: the item, its likers,
 * hot replies, replies and recommendations. setTrendModel aims the page at a row, clears the
 * earlier item and asks for the first page, which parseResultList spreads over the fields and the
 * reply rows. When the replies run out, requestNextPage goes on with recommendations. Answers can
 * arrive after the page has moved on, so first pages are checked against unionId_ and
 * recommendations against itemSerial_. Likes are shown at once and rolled back when they are not
 * accepted.
 */
#include "Controller/Trends/XQTrendsBridgePostsViewController.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "core/KQMemberId.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "api/posts/ATPostsDelReplyFacade.h"
#include "api/posts/ATPostsDetailFacade.h"
#include "api/posts/ATPostsLightFacade.h"
#include "api/posts/ATPostsMoreRecommendFacade.h"
#include "api/trend/ATTrendDelReplyFacade.h"
#include "api/trend/ATTrendDetailFacade.h"
#include "api/trend/ATTrendLightFacade.h"
#include "api/trend/ATTrendMoreRecommendFacade.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "Model/Routes/MessageCenterRoutes.h"

namespace {

constexpr double kBridgeSectionHeaderHeight = 33;
// A section without a title reports this height, and viewForHeaderInSection takes a height below 1
// as no header. So 0.01 gives no view and 33 gives a title bar.
constexpr double kBridgeNoHeight = 0.01;
constexpr double kBridgeLikersHeight = 60;

double bridgeScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

// A short-video trend is shown by the variant-3 cell, any other trend by variant 1.
uint64_t bridgeTrendVariant(const ATTrendModel* trend)
{
    // A null trend gets variant 1 too, so callers can pass trendsModel_.get() without a check of
    // their own.
    return trend && trend->type == 1 ? 3 : 1;
}

// The answer to a reply's light, which its cell showed at once: a refusal or a failure takes the
// light back, a refusal with the server's message.
template <class Result, class Reply>
auto bridgeLightAnswer(std::weak_ptr<kit::ViewController> screen, const std::shared_ptr<Reply>& lit)
{
    // Page and reply are both held weakly, so a light request in flight keeps neither of them
    // alive.
    return [screen, reply = std::weak_ptr<Reply>(lit)](std::shared_ptr<Result> result, std::optional<kit::Error>,
                                                       std::shared_ptr<const kit::Json>) {
        auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(screen.lock());
        // With status 200 the light already shown is right and nothing is left to do. A null
        // result goes on, since a failed request also has to take the light back.
        if (!self || (result && result->status == 200))
            return;
        // A request without an answer was told by the request client already.
        if (result)
            KQUtil::showText(result->msg, self->view());
        // The table is redrawn only when takeBackLight returns true, so an answer that undoes
        // nothing leaves the rows alone.
        if (XQReplyCellFields::of(reply.lock().get()).takeBackLight())
            self->tableView()->reloadData();
    };
}

} // namespace

// --- Creation -----------------------------------------------------------------------------------------

std::shared_ptr<XQTrendsBridgePostsViewController> XQTrendsBridgePostsViewController::init()
{
    // Starts without a row, so viewDidLoad builds the table but loads no item. The page stays
    // empty until setTrendModel is called.
    return kit::create<XQTrendsBridgePostsViewController>(nullptr, false);
}

std::shared_ptr<XQTrendsBridgePostsViewController> XQTrendsBridgePostsViewController::initWithCateModel(
    std::shared_ptr<ATTrendCoterieModel> row, bool showKeyboard)
{
    // The row is only stored at first. Its ids are taken and its first page is requested when
    // viewDidLoad passes it to setTrendModel.
    return kit::create<XQTrendsBridgePostsViewController>(std::move(row), showKeyboard);
}

XQTrendsBridgePostsViewController::XQTrendsBridgePostsViewController(std::shared_ptr<ATTrendCoterieModel> row,
                                                                     bool showKeyboardWhenEnter)
    : XQTableViewController(kit::TableViewStyle::plain), cateModel_(std::move(row)),
      showKeyboardWhenEnter_(showKeyboardWhenEnter)
{}

XQTrendsBridgePostsViewController::~XQTrendsBridgePostsViewController() = default;

bool XQTrendsBridgePostsViewController::rowHasItem(const ATTrendCoterieModel& row)
{
    // The kind decides which id counts, and 0 means no item. A trend row with trendId 0 is empty
    // even if its postsId is 5.
    return isTrendKind(row.type) ? row.trends.trendId != 0 : row.posts.postsId != 0;
}

// Builds the composer on first use for the kind and id of that moment, then keeps it. Later items
// do not get a new one: setTrendModel aims the same composer again by setting its reply type and
// id.
std::shared_ptr<KQPostReplyViewController> XQTrendsBridgePostsViewController::replyController()
{
    if (!replyController_) {
        replyController_ = isTrend() ? KQPostReplyViewController::initWithThrendsId(static_cast<int32_t>(unionId_))
                                     : KQPostReplyViewController::initWithPostsId(static_cast<int32_t>(unionId_));
        // shared_from_this needs a shared_ptr that already owns the page, so this method must not
        // be called from the constructor.
        replyController_->setDelegate(std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(shared_from_this()));
        // The composer presents its pickers from the host, or from the page when it stands alone.
        auto top = topViewController();
        replyController_->setTopViewController(top ? std::weak_ptr<kit::ViewController>(top) : weak_from_this());
        replyController_->setPlaceholderString("优质评论将会置顶展示");
    }
    return replyController_;
}

// Built on first use and kept for later items. It is not added to a view here.
std::shared_ptr<XQTrendsDetailRootHeaderView> XQTrendsBridgePostsViewController::headView()
{
    if (!headView_)
        headView_ = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, bridgeScreenWidth(), kHeaderHeight});
    return headView_;
}

// --- Appearing ----------------------------------------------------------------------------------------

void XQTrendsBridgePostsViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setDonotCache(true);
    view()->setBackgroundColor(kit::Color::whiteColor());
    // The composer is created here, before cateModel_ is taken at the end of this method. It may
    // therefore start with ids that are not yet those of the row, and setTrendModel corrects them.
    view()->addSubview(replyController()->view());
    // The top inset leaves room for the header, and the bottom inset lets the last row scroll
    // clear of the composer bar.
    KQUtil::change(tableView(), kit::EdgeInsets{kTopInset, 0, KQPostReplyViewController::kBarHeight, 0});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The observer holds the page weakly, so the registration does not keep it alive.
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(weak.lock()))
            self->reportSuccussRespond();
    });
    // The trend item cells are missing from these registrations because they need a variant chosen
    // from the trend. cellForRowAtIndexPath builds them by hand.
    auto table = tableView();
    table->registerCell(postsContentCellIdentifier, [](const std::string& identifier) {
        return XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(postsReplyCellIdentifier, [](const std::string& identifier) {
        return XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(favUsersCellIdentifier, [](const std::string& identifier) {
        return XQFavUsersCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(trendsReplyCellIdentifier, [](const std::string& identifier) {
        return XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(recomTrendsCellIdentifier, [](const std::string& identifier) {
        return XQTrendsNewsDoubleListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(recomForumCellIdentifier, [](const std::string& identifier) {
        return XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    updateHeaderTopInset(static_cast<float>(kTopInset));
    // Comes last because setTrendModel reloads the table, which needs the cells registered above.
    // A call made before the view was loaded stopped halfway, and this one completes it.
    if (cateModel_)
        setTrendModel(cateModel_);
}

void XQTrendsBridgePostsViewController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // Tests the field instead of calling replyController(), so a layout pass does not create the
    // composer as a side effect. viewWillDisappear does the same.
    if (replyController_)
        replyController_->placeInHost();
}

void XQTrendsBridgePostsViewController::viewWillAppear(bool animated)
{
    auto composer = replyController();
    composer->ownerWillAppear();
    // The request for the keyboard is used up here, so coming back to the page does not open it
    // again.
    if (showKeyboard_) {
        composer->showKeyboard();
        showKeyboard_ = false;
    }
    XQTableViewController::viewWillAppear(animated);
}

void XQTrendsBridgePostsViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // Waits until the page has appeared before the composer takes the focus. The flag is cleared,
    // so this happens on the first appearance and not on later ones.
    if (showKeyboardWhenEnter_) {
        replyController()->replyBecomeFirstResponseder();
        showKeyboardWhenEnter_ = false;
    }
}

void XQTrendsBridgePostsViewController::viewWillDisappear(bool animated)
{
    if (replyController_)
        replyController_->ownerWillDisappear();
    XQTableViewController::viewWillDisappear(animated);
}

// --- Retargeting --------------------------------------------------------------------------------------

void XQTrendsBridgePostsViewController::takeIds(const ATTrendCoterieModel& row)
{
    // Kind and id must come from the same row, because isTrend() decides how unionId_ is read
    // everywhere else. The row's id of the other kind is dropped.
    type_ = row.type;
    unionId_ = isTrend() ? row.trends.trendId : row.posts.postsId;
}

void XQTrendsBridgePostsViewController::fillTemporaryHeader()
{
    // Fills the header from the row's own author and time. The follow state is not known yet: it
    // comes with the detail, when parseResultList calls fillUserInfo.
    if (!cateModel_)
        return;
    if (isTrend())
        headView()->fillModelTemporary(cateModel_->trends.userInfo, cateModel_->trends.formatTime);
    else
        headView()->fillModelTemporary(cateModel_->posts.userInfo, cateModel_->posts.formatTime);
}

// Changes just the row, the ids and the header. Lists, models and itemSerial_ stay as they are and
// nothing is requested, so setTrendModel is the call to use for loading an item.
void XQTrendsBridgePostsViewController::updateWithTrendsModel(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    if (!row)
        return;
    cateModel_ = row;
    takeIds(*row);
    fillTemporaryHeader();
}

void XQTrendsBridgePostsViewController::setTrendModel(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    if (!row)
        return;
    cateModel_ = row;
    takeIds(*row);
    // Marks recommendation requests already sent as outdated. One sent with serial 3 finds 4 on
    // its return and is dropped.
    ++itemSerial_;
    // Both kinds are cleared, because the new row may be a post where the earlier one was a trend.
    // heightForHeaderInSection counts on this when it looks at both lists.
    postsHotReplyArray_.clear();
    trendsHotReplyArray_.clear();
    recommendArray_.clear();
    dataSource()->modelArray().clear();
    recomPage_ = 1;
    // A recommendation page of the earlier item still on its way is dropped by the serial: its
    // loading footer goes now.
    const bool recommending = std::exchange(recomDoingRequest_, false);
    // The item and likers of the earlier row go; the row's own object stands in until its detail
    // arrives.
    trendsModel_.reset();
    // Both models are reset whatever the new kind is, so no object of the earlier item stays
    // behind.
    postsModel_.reset();
    favUsersList_.clear();
    if (!isViewLoaded())
        return; // loaded with the view
    auto table = tableView();
    if (recommending)
        unloadFooterView();
    // With a top inset of kTopInset the table's top position is the negative inset. An offset of 0
    // would leave the start of the first row under the header.
    table->setContentOffset({0, -kTopInset});
    fillTemporaryHeader();
    auto composer = replyController();
    if (!rowHasItem(*row)) {
        // Nothing to show or ask for; a first page still in flight is dropped by the id check. The
        // composer is aimed at nothing: its text and pictures go and it is not offered.
        composer->clearPickedImages();
        composer->clearText();
        composer->view()->setHidden(true);
        table->reloadData();
        return;
    }
    // The composer follows the header: it stays hidden while the header is moved up and comes back
    // when moveHeader brings the header down.
    composer->view()->setHidden(headerUp_);
    // The facade and its parameters must be registered before requestFirstPage below, or the
    // request would be made for the item registered earlier.
    if (isTrend())
        registerPageationMethodClass<ATTrendDetailFacade, ATTrendDetailResult>(
            {{"trendId", unionId_}, {"limit", kReplyPageSize}});
    else
        registerPageationMethodClass<ATPostsDetailFacade, ATPostsDetailResult>(
            {{"postsId", unionId_}, {"limit", kReplyPageSize}});
    if (isTrend()) {
        composer->setReplyType(KQPostReplyViewController::trend);
        composer->setTrendsId(static_cast<int32_t>(unionId_));
        // This pointer shares ownership of the whole row but points at the trend inside it. The
        // row stays alive as long as trendsModel_ does, and a height or like written through it
        // lands in the row's own object.
        trendsModel_ = std::shared_ptr<ATTrendModel>(row, &row->trends);
    } else {
        composer->setReplyType(KQPostReplyViewController::posts);
        composer->setPostId(static_cast<int32_t>(unionId_));
        postsModel_ = std::shared_ptr<ATPostsModel>(row, &row->posts);
    }
    composer->setPlaceholderString("优质评论将会置顶展示");
    composer->clearPickedImages();
    composer->clearText();
    // A first page of the earlier item still in flight holds the request slot: its answer is
    // dropped by the id check and this item is asked for when it has ended.
    reloadWhenIdle_ = isRequestNextPage() && isRequestFirstPage();
    // The flag above is read before this call because the call can itself put a first page in
    // flight. Read afterwards, the test could be true for the new item's own request and load it
    // twice.
    requestFirstPage();
    // Shows the row's own object at once, without waiting for the detail.
    table->reloadData();
}

// --- Loading ------------------------------------------------------------------------------------------

std::vector<kit::Object> XQTrendsBridgePostsViewController::parseResultList(const kit::Object& result)
{
    // Returns just the ordinary replies as table rows. The item, the likers and the hot replies go
    // straight to fields of the page.
    std::vector<kit::Object> rows;
    if (isTrend()) {
        auto answer = result.as<ATTrendDetailResult>();
        if (!answer)
            return {};
        auto& data = answer->data;
        // Item, likers and hot replies are taken from page 1. Later pages add replies and leave
        // those fields alone.
        if (currentPage() == 1) {
            // If the page shows item 8 and the answer carries item 7, the result is an empty list
            // and none of the fields change.
            if (data.detail.trendId != unionId_)
                return {}; // an answer for an item the page no longer shows
            // From here on the page holds its own copy instead of the object inside the row. A
            // like now changes this copy, and the host hears of it through favStateChagned.
            auto detail = std::make_shared<ATTrendModel>(data.detail);
            trendsModel_ = detail;
            favUsersList_ = data.favUsersList;
            trendsHotReplyArray_.clear();
            for (const auto& reply : data.hotReplyList)
                trendsHotReplyArray_.push_back(std::make_shared<ATTrendReplyModel>(reply));
            // A fresh first page also starts the recommendations over. This covers reloads of the
            // same item, such as the one after a deleted reply.
            recomPage_ = 1;
            recommendArray_.clear();
            headView()->fillUserInfo(detail->userInfo, detail->formatTime, detail->isDel, data.isFollow, type_,
                                     detail->trendId);
        }
        // Taken from each accepted page, first or later. An answer turned down above leaves the
        // earlier value in place.
        setLastId(data.lastId);
        for (const auto& reply : data.replyList)
            rows.emplace_back(std::make_shared<ATTrendReplyModel>(reply));
        return rows;
    }
    // The post branch takes the same steps with the post types, including the id check on page 1.
    auto answer = result.as<ATPostsDetailResult>();
    if (!answer)
        return {};
    auto& data = answer->data;
    if (currentPage() == 1) {
        if (data.posts.postsId != unionId_)
            return {};
        auto post = std::make_shared<ATPostsModel>(data.posts);
        postsModel_ = post;
        favUsersList_ = data.favUsersList;
        postsHotReplyArray_.clear();
        for (const auto& reply : data.hotReplyList)
            postsHotReplyArray_.push_back(std::make_shared<ATPostsReplyModel>(reply));
        recomPage_ = 1;
        recommendArray_.clear();
        headView()->fillUserInfo(post->userInfo, post->formatTime, post->isDel, data.isFollow, type_, post->postsId);
    }
    setLastId(data.lastId);
    for (const auto& reply : data.replyList)
        rows.emplace_back(std::make_shared<ATPostsReplyModel>(reply));
    return rows;
}

void XQTrendsBridgePostsViewController::requestFinished()
{
    // The base class has to finish first, so that the request slot is free when a new first page
    // is asked for below.
    XQTableViewController::requestFinished();
    // The request that just ended belonged to an earlier item. The flag is cleared before the new
    // request so that its own end does not start another, and the return keeps recommendations
    // from being asked for before the item has loaded.
    if (reloadWhenIdle_) {
        reloadWhenIdle_ = false;
        requestFirstPage();
        return;
    }
    // Without replies there may be nothing to scroll through, so the recommendations are requested
    // right away instead of at the next drag.
    if (dataSource()->modelArray().empty() && !recomDoingRequest_)
        requestRecommend();
}

void XQTrendsBridgePostsViewController::requestNextPage()
{
    // Paging has two phases: reply pages while hasNextPage() holds, then recommendation pages.
    if (hasNextPage()) {
        XQTableViewController::requestNextPage();
        return;
    }
    // Both flags must be clear, so recommendations do not overlap a reply page still loading or a
    // second request for themselves.
    if (!isRequestNextPage() && !recomDoingRequest_)
        requestRecommend();
}

void XQTrendsBridgePostsViewController::requestRecommend()
{
    if (recomDoingRequest_ || !cateModel_ || !rowHasItem(*cateModel_))
        return;
    // The trend request below reads its id from trendsModel_, so it cannot be made without one.
    // The post request sends just the page number.
    if (isTrend() && !trendsModel_)
        return;
    // Set before the request goes out, so a scroll event in the meantime cannot send the same page
    // twice.
    recomDoingRequest_ = true;
    setupFooterView();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Copied by value so that the answer can be compared with the serial at the time of asking.
    // The id alone would not tell apart two visits to the same item.
    uint64_t serial = itemSerial_;
    // A failed or refused answer changes neither the rows nor the page: the next drag asks again.
    auto answered = [weak, serial](bool ok, const std::vector<ATRecommendModel>& list) {
        auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(weak.lock());
        if (!self || serial != self->itemSerial_)
            return; // asked for an earlier item
        if (ok) {
            // Page 1 replaces the list and later pages are appended. With recomPage_ at 1, an
            // answer of 10 rows leaves 10 rows and moves the page to 2.
            if (self->recomPage_ == 1)
                self->recommendArray_.clear();
            for (const auto& row : list)
                self->recommendArray_.push_back(std::make_shared<ATRecommendModel>(row));
            self->recomPage_ += 1;
        }
        self->tableView()->reloadData();
        // Cleared for the current item only. An outdated answer has returned above without
        // touching the flag, because by then it may belong to a request of the new item.
        self->recomDoingRequest_ = false;
        self->unloadFooterView();
    };
    if (isTrend()) {
        ATTrendMoreRecommendFacade().moreRecommendtrendId(
            trendsModel_->trendId, recomPage_, std::string(),
            [answered](std::shared_ptr<ATTrendMoreRecommendResult> result, std::optional<kit::Error>,
                       std::shared_ptr<const kit::Json>) {
                // The list is read only when ok is true, so a null result is not dereferenced.
                // Other outcomes pass an empty list.
                bool ok = result && result->status == 200;
                answered(ok, ok ? result->data.list : std::vector<ATRecommendModel>{});
            });
        return;
    }
    ATPostsMoreRecommendFacade().moreRecommendpage(
        recomPage_, [answered](std::shared_ptr<ATPostsMoreRecommendResult> result, std::optional<kit::Error>,
                               std::shared_ptr<const kit::Json>) {
            bool ok = result && result->status == 200;
            answered(ok, ok ? result->data.list : std::vector<ATRecommendModel>{});
        });
}

// --- Table --------------------------------------------------------------------------------------------

int64_t XQTrendsBridgePostsViewController::itemFav() const
{
    if (isTrend())
        return trendsModel_ ? trendsModel_->fav : 0;
    return postsModel_ ? postsModel_->fav : 0;
}

// Finds the model behind a row of the two reply sections. A path past the end, a negative row or
// another section gives an empty object, which callers turn into a blank cell or a height of 0.
kit::Object XQTrendsBridgePostsViewController::replyAt(const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0)
        return {};
    auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.section == kHotSection) {
        if (isTrend())
            return row < trendsHotReplyArray_.size() ? kit::Object(trendsHotReplyArray_[row]) : kit::Object();
        return row < postsHotReplyArray_.size() ? kit::Object(postsHotReplyArray_[row]) : kit::Object();
    }
    if (indexPath.section == kReplySection) {
        auto& rows = dataSource()->modelArray();
        return row < rows.size() ? rows[row] : kit::Object();
    }
    return {};
}

int64_t XQTrendsBridgePostsViewController::numberOfSectionsInTableView(kit::TableView&)
{
    // The count is fixed and empty sections report no rows. Section numbers therefore stay valid
    // for the reloads of a single section in updateFavUsers and appendReply.
    return 5;
}

int64_t XQTrendsBridgePostsViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    // Without an item the whole table is empty, recommendations included.
    if (!hasItem())
        return 0;
    switch (section) {
    case kItemSection: return 1;
    // The likers share a single row, which goes away when the list is empty.
    case kLikersSection: return favUsersList_.empty() ? 0 : 1;
    case kHotSection: return static_cast<int64_t>(isTrend() ? trendsHotReplyArray_.size() : postsHotReplyArray_.size());
    case kReplySection: return static_cast<int64_t>(dataSource()->modelArray().size());
    case kRecommendSection: return static_cast<int64_t>(recommendArray_.size());
    default: return 0;
    }
}

std::shared_ptr<kit::TableViewCell> XQTrendsBridgePostsViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(shared_from_this());
    // The table must get a cell in any case, so a failed lookup or a row without a model gives a
    // blank one.
    auto plain = [] { return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string()); };
    switch (indexPath.section) {
    case kItemSection: {
        if (isTrend()) {
            // Videos and other trends use separate identifiers, so a reused cell has the variant
            // that fits its trend.
            const char* identifier = trendsModel_ && trendsModel_->type == 1 ? trendsVideoCellIdentifier
                                                                             : trendsImageCellIdentifier;
            auto cell = std::dynamic_pointer_cast<XQThrendsCell>(
                tableView.dequeueReusableCellWithIdentifier(identifier));
            // These identifiers are not registered in viewDidLoad, so the first lookup can come
            // back empty. The detail settings are made once, when the cell is built, and a reused
            // cell keeps them.
            if (!cell) {
                cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier,
                                                    bridgeTrendVariant(trendsModel_.get()));
                cell->setIsTrendDetail(true);
                cell->contentMutilLine(true);
            }
            cell->setDelegate(self);
            if (trendsModel_)
                cell->fillModel(trendsModel_);
            return cell;
        }
        auto cell = std::dynamic_pointer_cast<XQPostsContentCell>(
            tableView.dequeueReusableCellWithIdentifier(postsContentCellIdentifier, indexPath));
        if (!cell)
            return plain();
        cell->setDelegate(self);
        if (postsModel_)
            cell->fillModel(postsModel_);
        return cell;
    }
    case kLikersSection: {
        auto cell = std::dynamic_pointer_cast<XQFavUsersCell>(
            tableView.dequeueReusableCellWithIdentifier(favUsersCellIdentifier, indexPath));
        if (!cell)
            return plain();
        cell->setDelegate(self);
        cell->fillFavUsersList(favUsersList_, static_cast<int32_t>(itemFav()));
        return cell;
    }
    case kHotSection:
    case kReplySection: {
        // The type of the stored object picks the cell, not isTrend(), so a cell is filled with
        // the model it was made for.
        kit::Object reply = replyAt(indexPath);
        if (auto trendReply = reply.as<ATTrendReplyModel>()) {
            auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
                tableView.dequeueReusableCellWithIdentifier(trendsReplyCellIdentifier, indexPath));
            if (!cell)
                return plain();
            cell->setContainerView(view());
            cell->setDelegate(self);
            cell->fillModel(trendReply);
            return cell;
        }
        if (auto postReply = reply.as<ATPostsReplyModel>()) {
            auto cell = std::dynamic_pointer_cast<XQPostsReplyCell>(
                tableView.dequeueReusableCellWithIdentifier(postsReplyCellIdentifier, indexPath));
            if (!cell)
                return plain();
            cell->setContainerView(view());
            cell->setDelegate(self);
            cell->fillModel(postReply);
            return cell;
        }
        return plain();
    }
    case kRecommendSection: {
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= recommendArray_.size())
            return plain();
        const auto& row = recommendArray_[static_cast<size_t>(indexPath.row)];
        // A recommendation of type 1 is a forum. Other types hold up to two trends, shown side by
        // side in one cell.
        if (row->type == 1) {
            auto cell = std::dynamic_pointer_cast<XQForumMainTableViewCell>(
                tableView.dequeueReusableCellWithIdentifier(recomForumCellIdentifier, indexPath));
            if (!cell)
                return plain();
            cell->fillModel(row->forums);
            return cell;
        }
        auto cell = std::dynamic_pointer_cast<XQTrendsNewsDoubleListCell>(
            tableView.dequeueReusableCellWithIdentifier(recomTrendsCellIdentifier, indexPath));
        if (!cell)
            return plain();
        // An id of 0 marks an empty half: ids 12 and 0 fill the left side and pass null for the
        // right. The pointers share ownership of the recommendation, so the trends outlive a
        // cleared recommendArray_.
        auto left = row->trends1.trendId != 0 ? std::shared_ptr<ATTrendModel>(row, &row->trends1) : nullptr;
        auto right = row->trends2.trendId != 0 ? std::shared_ptr<ATTrendModel>(row, &row->trends2) : nullptr;
        cell->fillWithLeftModel(left, right);
        cell->setDelegate(self);
        return cell;
    }
    default: return plain();
    }
}

double XQTrendsBridgePostsViewController::trendHeight()
{
    if (!trendsModel_)
        return 0;
    // The height is kept in the model after the first measuring, and a value below 1 counts as not
    // yet measured.
    if (trendsModel_->height >= 1)
        return trendsModel_->height;
    const char* key = trendsModel_->type == 1 ? trendsImageCellHeightIdentifier : trendsVideoCellHeightIdentifier;
    // A reference into the map, so the cell stored through it below is found again at the next
    // measuring with the same key.
    auto& slot = offscreenCells()[key];
    auto measuring = std::dynamic_pointer_cast<XQThrendsCell>(slot);
    if (!measuring) {
        measuring = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, key,
                                                 bridgeTrendVariant(trendsModel_.get()));
        // The measuring cell needs the same detail settings as the visible one, or the height
        // would belong to another layout.
        measuring->setIsTrendDetail(true);
        measuring->contentMutilLine(true);
        slot = measuring;
    }
    measuring->fillModelForHeight2(trendsModel_);
    trendsModel_->height = measuring->cellHeight();
    return trendsModel_->height;
}

double XQTrendsBridgePostsViewController::postHeight()
{
    if (!postsModel_)
        return 0;
    // Same rule as for trends: a height of 1 or more is reused, a smaller one is measured again.
    if (postsModel_->height >= 1)
        return postsModel_->height;
    auto measuring = cellForReuseidentifier<XQPostsContentCell>(postsContentCellForHeight);
    measuring->fillModelForHeight(postsModel_);
    postsModel_->height = measuring->cellHeight();
    return postsModel_->height;
}

// Measures a reply once and keeps the height in its model. An object that holds neither kind of
// reply gets 0.
double XQTrendsBridgePostsViewController::replyHeight(const kit::Object& reply)
{
    if (auto trendReply = reply.as<ATTrendReplyModel>()) {
        if (trendReply->height >= 1)
            return trendReply->height;
        auto measuring = cellForReuseidentifier<XQTrendsReplyCell>(trendsReplyCellForHeight);
        measuring->fillModelForHeight(trendReply);
        trendReply->height = measuring->cellHeight();
        return trendReply->height;
    }
    if (auto postReply = reply.as<ATPostsReplyModel>()) {
        if (postReply->height >= 1)
            return postReply->height;
        auto measuring = cellForReuseidentifier<XQPostsReplyCell>(postsReplyCellForHeight);
        measuring->fillModelForHeight(postReply);
        postReply->height = measuring->cellHeight();
        return postReply->height;
    }
    return 0;
}

// Pairs of trends have one fixed height. Forums are measured once, with 0 meaning not yet
// measured, and the row comes by reference so that the stored height lasts.
double XQTrendsBridgePostsViewController::recommendHeight(ATRecommendModel& row)
{
    if (row.type != 1)
        return kMarginManager().recommendTrendsHeight;
    auto& forum = row.forums;
    auto measuring = cellForReuseidentifier<XQForumMainTableViewCell>(forumCellForHeight);
    if (forum.height == 0)
        forum.height = heightForPrototype(*measuring, kit::Object(forum), bridgeScreenWidth());
    return forum.height;
}

std::optional<double> XQTrendsBridgePostsViewController::heightForRowAtIndexPath(kit::TableView& tableView,
                                                                                 const kit::IndexPath& indexPath)
{
    // This check makes the direct index into recommendArray_ below valid. With three
    // recommendations, row 3 returns 0 here and does not reach the array.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(tableView, indexPath.section))
        return 0.0;
    switch (indexPath.section) {
    case kItemSection: return isTrend() ? trendHeight() : postHeight();
    case kLikersSection: return favUsersList_.empty() ? 0 : kBridgeLikersHeight;
    case kHotSection:
    case kReplySection: return replyHeight(replyAt(indexPath));
    case kRecommendSection: return recommendHeight(*recommendArray_[static_cast<size_t>(indexPath.row)]);
    default: return 0.0;
    }
}

std::optional<double> XQTrendsBridgePostsViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    bool shown = false;
    switch (section) {
    // Both lists can be tested without asking for the kind, because setTrendModel empties both and
    // just the one of the current kind is filled again.
    case kHotSection: shown = !trendsHotReplyArray_.empty() || !postsHotReplyArray_.empty(); break;
    case kReplySection: shown = !dataSource()->modelArray().empty(); break;
    case kRecommendSection: shown = !recommendArray_.empty(); break;
    default: break;
    }
    return shown ? kBridgeSectionHeaderHeight : kBridgeNoHeight;
}

std::optional<double> XQTrendsBridgePostsViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return kBridgeNoHeight;
}

std::shared_ptr<kit::View> XQTrendsBridgePostsViewController::viewForHeaderInSection(kit::TableView& tableView,
                                                                                     int64_t section)
{
    // Asks heightForHeaderInSection whether the section has a title, so the view and its height
    // follow one rule.
    if (section < kHotSection || section > kRecommendSection ||
        heightForHeaderInSection(tableView, section).value_or(0) < 1)
        return nullptr;
    static const char* const titles[] = {"最热评论", "全部评论", "推荐"};
    double w = bridgeScreenWidth();
    auto header = kit::View::create({0, 0, w, kBridgeSectionHeaderHeight});
    header->setBackgroundColor(XQTheme::background);
    // Starts 15 points in and ends at the right edge: on a screen 375 wide the label is 360 wide.
    auto label = kit::Label::create({15, 0, w - 15, kBridgeSectionHeaderHeight});
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(XQTheme::grayText);
    label->setTextAlignment(kit::TextAlignment::left);
    // The hot, reply and recommendation sections must keep consecutive numbers in the order of the
    // titles. kHotSection gives index 0, the next section index 1.
    label->setText(titles[section - kHotSection]);
    header->addSubview(label);
    return header;
}

void XQTrendsBridgePostsViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                                const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.section) {
    case kLikersSection:
        // The userId field carries the id of the shown item here, and typeId tells a trend (3)
        // from a post (4).
        quickPushWithController(ScreenRouter::shared().make(XQFansListRoute{.typeId = isTrend() ? 3 : 4, .userId = unionId_}));
        return;
    case kHotSection:
    case kReplySection: {
        // Answering a reply needs a login, so the tap ends here without one.
        if (!isLogin())
            return;
        // The tap aims the composer at the chosen reply, with its id and the name of its author.
        kit::Object reply = replyAt(indexPath);
        if (isTrend()) {
            if (auto trendReply = reply.as<ATTrendReplyModel>())
                replyController()->replyTrendsWithReplyId(trendReply->trendReplyId, trendReply->userInfo.userName);
        } else if (auto postReply = reply.as<ATPostsReplyModel>()) {
            replyController()->replyPostsWithReplyId(postReply->postsReplyId, postReply->userInfo.userName);
        }
        return;
    }
    case kRecommendSection: {
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= recommendArray_.size())
            return;
        // Only forum rows open from the table. A pair of trends has two targets in one row, and
        // its cell reaches the page through its delegate instead.
        const auto& row = recommendArray_[static_cast<size_t>(indexPath.row)];
        if (row->type == 1)
            quickPushWithController(
                ScreenRouter::shared().make(XQForumTopicRoute{.model = row->forums, .forumId = row->forums.forumId}));
        return;
    }
    default: return;
    }
}

void XQTrendsBridgePostsViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    auto table = tableView();
    // The page may receive events of another scroll view, and those must not move the header or
    // load pages.
    if (&scrollView != table.get())
        return;
    // The base asks for more only below replies; past the end of recommendations alone, too.
    if (scrollView.isDragging() && dataSource()->modelArray().empty()) {
        // The lower edge of the visible area in content coordinates. With offset 700, height 600
        // and bottom inset 50 it is 1250, so content 1200 high has been pulled past its end and
        // the next page is requested.
        double visibleBottom = scrollView.contentOffset().y + scrollView.bounds().height() -
                               scrollView.contentInset().bottom;
        if (visibleBottom > scrollView.contentSize().height)
            requestNextPage();
    }
    auto visible = table->indexPathsForVisibleRows();
    if (visible.empty())
        return;
    // The first visible row decides. The header moves when that row enters or leaves the
    // recommendations, and comparing with headerUp_ keeps the animation from starting again on
    // each scroll event.
    bool atRecommendations = visible.front().section == kRecommendSection;
    if (atRecommendations != headerUp_)
        moveHeader(atRecommendations);
}

void XQTrendsBridgePostsViewController::moveHeader(bool up)
{
    // Set before the animation starts, so scroll events during it already see the new state.
    headerUp_ = up;
    auto header = headView();
    kit::ViewAnimation::animateWithDuration(kHeaderSeconds,
                                            [header, up] { KQUtil::changeOriginY(header, up ? -kHeaderShift : 0); });
    // The composer goes away together with the header and returns with it.
    replyController()->view()->setHidden(up);
}

void XQTrendsBridgePostsViewController::quickPushWithController(const std::shared_ptr<kit::ViewController>& controller)
{
    if (!controller)
        return;
    std::shared_ptr<kit::NavigationController> nav;
    // With a negative eq_ the page uses its own navigation controller, otherwise the one of its
    // host. If none is found, nothing is pushed.
    if (eq_ < 0) {
        nav = navigationController();
    } else if (auto top = topViewController()) {
        nav = top->navigationController();
    }
    if (nav)
        nav->pushViewController(controller, true);
}

void XQTrendsBridgePostsViewController::reportSuccussRespond()
{
    KQUtil::showText("举报成功", view());
}

// --- Likes --------------------------------------------------------------------------------------------

void XQTrendsBridgePostsViewController::updateFavUsers(bool liked)
{
    // Removes the member first and then puts them in front if liked. With likers 7 and 4, a like
    // by member 4 gives 4, 7 and taking it back gives 7.
    ATUsersModel profile = KQUserManager::sharedInstance().getUserInfo();
    // The likers row lists a member once.
    std::erase_if(favUsersList_, [&](const ATUsersModel& user) { return user.userId == profile.userId; });
    if (liked)
        favUsersList_.insert(favUsersList_.begin(), profile);
    // The row count of this section can change between 0 and 1 here, so the list must be final
    // before the reload.
    tableView()->reloadSections({kLikersSection}, kit::TableViewRowAnimation::automatic);
}

void XQTrendsBridgePostsViewController::rollBackFav(bool liked)
{
    // Passes the opposite state: a like that was not accepted takes the member out of the row, a
    // failed unlike puts them back in. The full reload then also redraws the item's own count.
    updateFavUsers(!liked);
    tableView()->reloadData();
}

void XQTrendsBridgePostsViewController::fav(const std::shared_ptr<ATTrendModel>& trend)
{
    // Compares the objects, not the ids. A tap that still carries the row's object after the
    // detail has replaced it is ignored.
    if (!trend || !isTrend() || trend != trendsModel_)
        return;
    XQAnalytics::recordEventValue("trendsDetail", "favor");
    // The cell has already switched isFav, so this is the new state the member wants.
    bool liked = trend->isFav != 0;
    updateFavUsers(liked);
    std::weak_ptr<ATTrendModel> weakTrend = trend;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The cell has switched the like; a refusal or a failure puts the earlier state back.
    XQCommonService::sharedInstance().fav(*trend, view(), [weakTrend, weak, liked](bool accepted) {
        auto model = weakTrend.lock();
        // Undoes the change only if the model still shows the state this request was for. If the
        // member liked and then unliked before the refusal came, isFav no longer matches liked and
        // stays as it is.
        if (accepted || !model || (model->isFav != 0) != liked)
            return;
        model->isFav = liked ? 0 : 1;
        // Reverses the count: a like shown as 6 goes back to 5. The lower bound keeps a count of 0
        // from becoming -1.
        model->fav = std::max(0, model->fav + (liked ? -1 : 1));
        // The model has been put back by now even if the page is gone. The table and the host are
        // updated only while the page exists.
        auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(weak.lock());
        if (!self)
            return;
        if (self->trendsModel_ == model)
            self->rollBackFav(liked);
        if (auto host = self->detailDelegate_.lock())
            host->favStateChagned(model);
    });
    // The host is told right away, before the answer. If the like is rolled back, the callback
    // above tells it again.
    if (auto host = detailDelegate_.lock())
        host->favStateChagned(trend);
}

void XQTrendsBridgePostsViewController::favPosts(const std::shared_ptr<ATPostsModel>& post)
{
    // Follows the same steps as fav for a post, with the difference that the host is not informed.
    if (!post || isTrend() || post != postsModel_)
        return;
    XQAnalytics::recordEventValue("goodsDetail", "favor");
    bool liked = post->isFav != 0;
    updateFavUsers(liked);
    std::weak_ptr<ATPostsModel> weakPost = post;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQCommonService::sharedInstance().favPosts(*post, view(), [weakPost, weak, liked](bool accepted) {
        auto model = weakPost.lock();
        // As in fav, an accepted answer or a state changed since then leaves the model alone.
        if (accepted || !model || (model->isFav != 0) != liked)
            return;
        model->isFav = liked ? 0 : 1;
        model->fav = std::max(0, model->fav + (liked ? -1 : 1));
        auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(weak.lock());
        if (self && self->postsModel_ == model)
            self->rollBackFav(liked);
    });
}

// --- Screens ------------------------------------------------------------------------------------------

void XQTrendsBridgePostsViewController::enterMyPage(const ATUsersModel& user)
{
    XQAnalytics::recordEventValue("goodsDetail", "avatar");
    quickPushWithController(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user, .userId = user.userId}));
}

void XQTrendsBridgePostsViewController::enterUserPage(const ATUsersModel& user)
{
    enterMyPage(user);
}

void XQTrendsBridgePostsViewController::enterTopic(const ATForumModel& forum)
{
    XQAnalytics::recordEventValue("goodsDetail", "title");
    quickPushWithController(ScreenRouter::shared().make(XQForumTopicRoute{.model = forum, .forumId = forum.forumId}));
}

void XQTrendsBridgePostsViewController::enterGoodsDetail(const ATGoodsModel& goods)
{
    XQAnalytics::recordEventValue("goodsDetail", "goods");
    quickPushWithController(ScreenRouter::shared().make(
        XQGoodsDetailRoute{.model = goods, .goodsId = goods.goodsId, .title = goods.title}));
}

void XQTrendsBridgePostsViewController::enterTagsPage(const ATTagModel& tag)
{
    quickPushWithController(
        ScreenRouter::shared().make(XQTagImageListRoute{.tagId = tag.tagId, .tagName = tag.tagName, .userId = 0}));
}

void XQTrendsBridgePostsViewController::enterClockInMainPage(const ATClockInModel& clockIn)
{
    // An id of 0 means there is no check-in to open.
    if (clockIn.clockInId == 0)
        return;
    quickPushWithController(
        ScreenRouter::shared().make(XQClockInMainRoute{.clockInModel = clockIn, .clockInId = clockIn.clockInId}));
}

void XQTrendsBridgePostsViewController::showTrendsDetail(int64_t trendId)
{
    // Passes on just the id, so the opened screen gets no trend data from here.
    quickPushWithController(ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = trendId}));
}

// --- Replies ------------------------------------------------------------------------------------------

void XQTrendsBridgePostsViewController::deleteReplyAnswered(bool accepted, const std::string& message)
{
    // Removes the progress display that deleteReply or deletePostsReply put up, on success as well
    // as on failure. Without a result the message is empty.
    KQUtil::hideHud(view());
    KQUtil::showText(message, view());
    // Asks for the first page again instead of removing a row, which brings the hot replies and
    // the ordinary replies up to date together.
    if (accepted)
        requestFirstPage();
}

void XQTrendsBridgePostsViewController::deleteReply(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    if (!reply)
        return;
    if (isTrend()) {
        // An author id of 0 becomes an empty value, like a missing login. The event is recorded
        // when the two differ: author 9 and member 5 record it, two empty values do not.
        std::optional<int64_t> author;
        if (trendsModel_ && trendsModel_->userInfo.userId != 0)
            author = trendsModel_->userInfo.userId;
        const auto me = loginMemberId();
        if (author != (me ? std::optional<int64_t>(*me) : std::nullopt))
            XQAnalytics::recordEventVersion2Value("trendsDetail", "deleteReply");
    }
    KQUtil::showHud(view());
    // Held strongly, unlike in the like and light requests, so the page lives until the answer has
    // removed the progress display.
    auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(shared_from_this());
    ATTrendDelReplyFacade().delReplytrendReplyId(reply->trendReplyId, reply->trendId,
                                                 [self](std::shared_ptr<ATTrendDelReplyResult> result,
                                                        std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                                     self->deleteReplyAnswered(result && result->status == 200,
                                                                               result ? result->msg : std::string());
                                                 });
}

void XQTrendsBridgePostsViewController::deletePostsReply(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (!reply)
        return;
    KQUtil::showHud(view());
    // Also a strong reference, for the same reason as in deleteReply.
    auto self = std::dynamic_pointer_cast<XQTrendsBridgePostsViewController>(shared_from_this());
    ATPostsDelReplyFacade().delReplypostsReplyId(reply->postsReplyId, reply->postsId,
                                                 [self](std::shared_ptr<ATPostsDelReplyResult> result,
                                                        std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
                                                     self->deleteReplyAnswered(result && result->status == 200,
                                                                               result ? result->msg : std::string());
                                                 });
}

void XQTrendsBridgePostsViewController::postsReplyCellDelete(XQPostsReplyCell&,
                                                             const std::shared_ptr<ATPostsReplyModel>& reply)
{
    deletePostsReply(reply);
}

void XQTrendsBridgePostsViewController::postsReplyCellLighten(XQPostsReplyCell&,
                                                              const std::shared_ptr<ATPostsReplyModel>& reply)
{
    lightPostsReply(reply);
}

void XQTrendsBridgePostsViewController::replyPostsUser(XQPostsReplyCell& cell)
{
    replyToCell(cell);
}

void XQTrendsBridgePostsViewController::trendsReplyCellLighten(XQTrendsReplyCell&,
                                                               const std::shared_ptr<ATTrendReplyModel>& reply)
{
    // The cell has shown the light already, so just a refusal or failure needs work, which
    // bridgeLightAnswer does.
    if (reply)
        ATTrendLightFacade().lighttrendReplyId(reply->trendReplyId, reply->trendId,
                                               bridgeLightAnswer<ATTrendLightResult>(weak_from_this(), reply));
}

void XQTrendsBridgePostsViewController::lightPostsReply(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    if (reply)
        ATPostsLightFacade().lightpostsReplyId(reply->postsReplyId, reply->postsId,
                                               bridgeLightAnswer<ATPostsLightResult>(weak_from_this(), reply));
}

void XQTrendsBridgePostsViewController::replyToCell(kit::TableViewCell& cell)
{
    auto table = tableView();
    // Treats the cell's reply button as a tap on its row, so login check and composer follow one
    // path. A cell the table no longer shows has no index path, and nothing happens.
    if (auto indexPath = table->indexPathForCell(cell))
        didSelectRowAtIndexPath(*table, *indexPath);
}

void XQTrendsBridgePostsViewController::replyUser(XQTrendsReplyCell& cell)
{
    replyToCell(cell);
}

bool XQTrendsBridgePostsViewController::isOwner()
{
    // The lines below use the model of the current kind without a null check and depend on this
    // one.
    if (!hasItem())
        return false;
    int64_t author = isTrend() ? trendsModel_->userInfo.userId : postsModel_->userInfo.userId;
    auto me = loginMemberId();
    // Neither a missing login nor an author id of 0 counts as ownership.
    return me && author != 0 && *me == author;
}

void XQTrendsBridgePostsViewController::appendReply(kit::Object reply)
{
    auto& rows = dataSource()->modelArray();
    // The row is added before the section reload, so the table counts it. With 4 replies present
    // the new one gets index 4, which is size minus 1 after the insert.
    rows.push_back(std::move(reply));
    auto table = tableView();
    table->reloadSections({kReplySection}, kit::TableViewRowAnimation::automatic);
    // Must follow the reload, because the new row does not exist for the table before it.
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(static_cast<int64_t>(rows.size()) - 1, kReplySection),
                                  kit::TableViewScrollPosition::middle, true);
}

void XQTrendsBridgePostsViewController::replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply)
{
    // A reply sent for an item the page no longer shows is not added to this one.
    if (!reply || !isTrend() || reply->trendId != unionId_)
        return;
    appendReply(reply);
}

void XQTrendsBridgePostsViewController::replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply)
{
    // Kind and id must both match, since a trend and a post may carry the same number.
    if (!reply || isTrend() || reply->postsId != unionId_)
        return;
    appendReply(reply);
}

void XQTrendsBridgePostsViewController::popUp(bool up)
{
    // The host is held weakly, so a page without one, or one whose host is gone, does nothing
    // here.
    if (auto host = detailDelegate_.lock())
        host->replyViewPopUp(up);
}
