/*
 * Shows one of three paged feeds in a table, chosen by a type number: 1 loads a category's hot
 * list, 2 the current user's trends, other values the general list. A response passes through
 * parseResultList and then requestFinished, while the table draws the data source's rows in
 * section 1. Beside them runs mixedArray_, the same rows without goods notices, which the detail
 * container pages through, so an index into one list is not an index into the other. Code that
 * changes the rows must rebuild mixedArray_ afterwards. Type 0 also refreshes itself when it
 * returns to view after an interval.
 */
#include "Controller/Trends/XQThredsListViewController.h"

#include <algorithm>
#include <cmath>

#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "Tools/Compose/XQUploadController.h"
#include "Controller/Trends/XQTrendsUpdateTip.h"
#include "Util/VexorConstants.h"
#include "View/Goods/XQGoodsUpdateNotifierCell.h"
#include "View/Trends/XQTrendsFavCell.h"
#include "api/trend/ATTrendHotListFacade.h"
#include "api/trend/ATTrendListFacade.h"
#include "api/users/ATUsersTrendFacade.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/ForumRoutes.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQCommonService.h"
#include "kit/base/Log.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewAnimation.h"
#include "ui/XQClassName.h"
#include "core/XQTheme.h"

namespace {

// Entry of the data source's dictionary that holds the last refresh time; updateLastUpdateTime
// writes it and updateIfNeed reads it.
constexpr const char* kThreadsListUpdateTimeKey = "UPDATETIME";
// Seconds from 1970 to 1 January 2001, the epoch of the stored refresh time.
constexpr double kThreadsListReferenceDateOffset = 978307200;
// Row kinds with a cell and a tap path of their own. The kinds drawn as ordinary trends are listed
// in isTrendsType instead.
constexpr int64_t kGoodsNoticeKind = 4;
constexpr int64_t kLikeNoticeKind = 1;
constexpr int64_t kPostKind = 3;

// Video and picture trends use separate reuse identifiers because their cells are built with
// different styles (2 and 0); a shared identifier could hand a video cell to a picture row.
const char* const kVideoCellId = "XQTrendsVideoListCell";
const char* const kImageCellId = "XQTrendsImageListCell";

// The page of any of the three feeds' results.
const ATTrendListModel* pageOf(const kit::Object& result)
{
    // The cast gives null when the result is of another class, so the three classes are tried in
    // turn. The returned pointer points into the result object and must not be kept longer than
    // that object lives.
    if (auto r = result.as<ATTrendListResult>())
        return &r->data;
    if (auto r = result.as<ATTrendHotListResult>())
        return &r->data;
    if (auto r = result.as<ATUsersTrendResult>())
        return &r->data;
    // An unknown result class gives null, which parseResultList turns into an empty page.
    return nullptr;
}

// Gives null when the object holds something other than a feed row, so callers have to test it.
// Taps and scrollToTrend later match rows by comparing these pointers, not by id.
std::shared_ptr<ATTrendCoterieModel> rowOf(const kit::Object& object)
{
    return object.as<ATTrendCoterieModel>();
}

double threadsListScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// The plain form is the type 0 feed, which needs neither a union id nor a title.
std::shared_ptr<XQThredsListViewController> XQThredsListViewController::init()
{
    return initWithType(0, 0, "");
}

// The union id depends on the type: for type 1 it is the hot category to load, for type 2
// viewDidLoad overwrites it with the current user's id, and the general list does not send it.
std::shared_ptr<XQThredsListViewController> XQThredsListViewController::initWithType(int64_t type, int64_t unionId,
                                                                                     std::string title)
{
    return kit::create<XQThredsListViewController>(type, unionId, std::move(title));
}

// The start time is the baseline for the durations that reloadData logs.
XQThredsListViewController::XQThredsListViewController(int64_t type, int64_t unionId, std::string title)
    : type_(type), unionId_(unionId), title_(std::move(title)), startTime_(kit::date::now())
{}

// Type and union id are both part of the name, so that two feeds of this class do not share a
// record: type 1 with union id 5 ends in "_trendsListViewType:1UnionId:5".
std::string XQThredsListViewController::cacheFileName()
{
    return XQClassName(typeid(*this)) + "_trendsListViewType:" + std::to_string(type_) +
           "UnionId:" + std::to_string(unionId_);
}

// Prepares the lists, registers the request class that fits the type, and then asks for the first
// page. The registration has to come before requestFirstPage, which depends on it to know what to
// load.
void XQThredsListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    mixedArray_->clear();
    // Type 2 shows the signed-in user's trends, so an id passed to initWithType is replaced here,
    // before it goes into the request parameters.
    if (type_ == 2)
        unionId_ = currentUserInfo().userId;
    // Takes over rows the data source already holds, so that a tap on one of them finds its index
    // before the first response arrives.
    setTrendModelArray(dataSource()->modelArray());
    newestId_.clear();

    auto table = tableView();
    if (type_ == 2) {
        registerPageationMethodClass<ATUsersTrendFacade, ATUsersTrendResult>({{"userId", unionId_}, {"limit", 20}});
    } else if (type_ == 1) {
        registerPageationMethodClass<ATTrendHotListFacade, ATTrendHotListResult>(
            {{"trendHotCategoryId", unionId_}, {"limit", 20}});
    } else {
        // maxId is empty at this point because newestId_ was just cleared; parseResultList
        // replaces it with the value from each first page, so the next refresh tells the server
        // what was newest here.
        registerPageationMethodClass<ATTrendListFacade, ATTrendListResult>(
            {{"limit", 20}, {"lastId", ""}, {"maxId", newestId_}});
    }
    requestFirstPage();
    if (type_ == 1 || type_ == 2)
        setTitle(title_);
    // The offset is the negative of the top inset, so the first row starts 64 points down, at the
    // inset's edge, instead of beneath it.
    table->setContentInset({64, 0, 49, 0});
    table->setContentOffset({0, -64});
    // The empty view, the new-content tip and the refresh on returning to the app belong to the
    // general list; the hot and own-trends feeds go without them.
    if (type_ != 1 && type_ != 2) {
        table->addSubview(emptyView());
        view()->addSubview(updateTipView());
        // The observer holds the screen weakly, so the registration does not keep it alive, and a
        // notification that arrives after it is gone does nothing.
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        activeToken_ = kit::NotificationCenter::defaultCenter().addObserver(
            kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
                if (auto self = std::dynamic_pointer_cast<XQThredsListViewController>(weak.lock()))
                    self->updateIfNeed();
            });
    }
    updateHeaderTopInset(64);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = std::dynamic_pointer_cast<XQThredsListViewController>(weak.lock()))
            self->reportOK();
    });
    table->setBackgroundColor(XQTheme::groupedBackground);
    // At this moment the empty view may show just for type 0 with no rows. From then on
    // numberOfRowsInSection switches it by the row count alone.
    emptyView()->setHidden(rowCount() != 0 || type_ != 0);
}

// Appearing does not itself force a request; updateIfNeed decides whether the content is old
// enough.
void XQThredsListViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    updateIfNeed();
}

// The flag is stored before the check because updateIfNeed returns early while it is false.
void XQThredsListViewController::setIsInMainScreen(bool value)
{
    isInMainScreen_ = value;
    if (value)
        updateIfNeed();
}

// Goes from the top controller to its navigation controller and on to the screen that one shows.
// Null means that one of these steps had nothing to give.
std::shared_ptr<kit::ViewController> XQThredsListViewController::topNavigationScreen() const
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

// Requests the first page again when three conditions hold: the visible screen is of class
// XQThredsViewController, this feed is marked as in the main screen and has type 0, and more than
// kRefreshInterval seconds have passed since the stored time. It can be called at each appearance
// or activation, since it does nothing when a condition fails.
void XQThredsListViewController::updateIfNeed()
{
    auto top = topNavigationScreen();
    const auto* topScreen = top.get();
    // typeid on the dereferenced pointer gives the object's real class, so the name must match
    // exactly; a subclass of that screen would not count.
    if (!topScreen || XQClassName(typeid(*topScreen)) != "XQThredsViewController") {
        kit::log::info("动态页不在主屏幕，不刷新");
        return;
    }
    if (!isInMainScreen_ || type_ != 0) {
        kit::log::info("关注不在主屏幕，不刷新");
        return;
    }
    kit::log::info("关注位于主屏幕:" + std::to_string(isInMainScreen_ ? 1 : 0));
    // A missing or non-numeric entry leaves 0, which makes the elapsed time run from 2001 and so
    // brings on a refresh.
    double stored = 0;
    auto& dict = dataSource()->modelDict();
    if (auto it = dict.find(kThreadsListUpdateTimeKey);
        it != dict.end() && it->second.json() && it->second.json()->is_number())
        stored = it->second.json()->get<double>();
    // Both times must count from 2001 before they are subtracted. With a clock of 978308200 and a
    // stored value of 400, the result is 1000 - 400 = 600 seconds.
    double elapsed = (kit::date::now() - kThreadsListReferenceDateOffset) - stored;
    kit::log::info("关注时间差：" + std::to_string(elapsed));
    if (elapsed > kRefreshInterval)
        requestFirstPage();
}

// Writes the time in seconds since 2001, the same base updateIfNeed subtracts from. Changing the
// base in one place alone would shift the elapsed time by 978307200 seconds.
void XQThredsListViewController::updateLastUpdateTime()
{
    dataSource()->modelDict()[kThreadsListUpdateTimeKey] = kit::Object(
        kit::Json(kit::date::now() - kThreadsListReferenceDateOffset));
}

// Rebuilds mixedArray_ from a list of rows, leaving out goods notices and objects that are not
// rows. Rows of kinds 0, 4, 3 become 0, 3, so the post in table row 2 has index 1 here. The vector
// is refilled in place and not replaced.
void XQThredsListViewController::setTrendModelArray(const std::vector<kit::Object>& rows)
{
    mixedArray_->clear();
    for (const auto& object : rows) {
        auto row = rowOf(object);
        if (row && row->type != kGoodsNoticeKind)
            mixedArray_->push_back(row);
    }
}

// Turns one response into row objects for the data source and notes the paging values on the way.
// It runs ahead of requestFinished, which relies on the first-page flag and the count left here.
std::vector<kit::Object> XQThredsListViewController::parseResultList(const kit::Object& result)
{
    // Stamped before the result is examined, so an empty or unrecognised result also restarts the
    // refresh interval.
    updateLastUpdateTime();
    const ATTrendListModel* page = pageOf(result);
    if (!page)
        return {};
    setLastId(page->lastId);
    // An empty page in the type 0 feed asks the delegate to switch to the hot feed; without a
    // living delegate nothing happens.
    if (page->list.empty() && type_ == 0) {
        if (auto home = delegate_.lock())
            home->changeToHot();
    }
    // Each row is copied into an object of its own, so it does not depend on the response staying
    // alive and can carry state such as a measured height.
    std::vector<kit::Object> rows;
    rows.reserve(page->list.size());
    for (const auto& row : page->list)
        rows.emplace_back(std::make_shared<ATTrendCoterieModel>(row));
    // For the moment mixedArray_ holds this page alone; requestFinished rebuilds it from all the
    // data source's rows.
    setTrendModelArray(rows);
    // Later pages must not touch these values: maxId and the count describe the newest content,
    // which the first page alone reports.
    if (currentPage() == 1) {
        newestId_ = page->maxId;
        newTrendsCount_ = page->count;
        updateRequestParams({{"maxId", newestId_}});
        firstPageArrived_ = true;
    }
    return rows;
}

// Brings everything that depends on the rows up to date once a request has ended. The base class
// goes first; then mixedArray_ is rebuilt and passed to an open detail container, which would
// otherwise page through the old list.
void XQThredsListViewController::requestFinished()
{
    XQTableViewController::requestFinished();
    setTrendModelArray(dataSource()->modelArray());
    if (trendsDetailRootViewController_) {
        trendsDetailRootViewController_->setTrendsModelArray(mixedArray_);
        // The neighbouring pages are reloaded just when the container itself asked for this page,
        // and the flag is cleared so that the next request does not repeat it.
        if (reloadTrendsDetailRootView_) {
            trendsDetailRootViewController_->reloadLeftAndRightData();
            reloadTrendsDetailRootView_ = false;
        }
    }
    // Only a first page that has just arrived tells of new trends: a refused or failed request
    // repeats no earlier count.
    bool firstPage = firstPageArrived_;
    // Cleared before the conditions are tested, so the flag is used up even when a running tip or
    // a count of 0 keeps a new tip from showing.
    firstPageArrived_ = false;
    if (firstPage && !doingUpdateTip_ && newTrendsCount_ >= 1 && type_ == 0 && currentPage() <= 2)
        showUpdateTip();
}

// The two log lines enclose the base class's reload; their difference is the time that call took.
void XQThredsListViewController::reloadData()
{
    kit::log::info("reloadS:" + std::to_string(kit::date::now() - startTime_));
    XQTableViewController::reloadData();
    kit::log::info("reloadE:" + std::to_string(kit::date::now() - startTime_));
}

void XQThredsListViewController::reportOK()
{
    KQUtil::showText("举报成功", view());
}

// --- New-content tip and empty view ---------------------------------------------------------------

std::shared_ptr<kit::Button> XQThredsListViewController::updateTipView()
{
    if (!updateTipView_)
        updateTipView_ = XQTrendsUpdateTip::make(threadsListScreenWidth());
    return updateTipView_;
}

void XQThredsListViewController::showUpdateTip()
{
    // Set until the tip reports that it has finished, which keeps requestFinished from starting a
    // second tip over a running one.
    doingUpdateTip_ = true;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQTrendsUpdateTip::show(updateTipView(), newTrendsCount_, [weak] {
        if (auto self = std::dynamic_pointer_cast<XQThredsListViewController>(weak.lock()))
            self->doingUpdateTip_ = false;
    });
}

// Built at the first call and kept. The field stays null until then, which numberOfRowsInSection
// relies on.
std::shared_ptr<kit::View> XQThredsListViewController::emptyView()
{
    if (emptyView_)
        return emptyView_;
    kit::Rect bounds = tableView()->bounds();
    emptyView_ = kit::View::create(bounds);
    // Without this the view, which lies over the table, would take the touches meant for
    // scrolling.
    emptyView_->setUserInteractionEnabled(false);
    auto image = kit::ImageView::createWithImage(kit::Image::named("trends_empty"));
    // If the picture cannot be loaded, a 120 by 120 space is used so that the layout still holds.
    // In a table 320 wide the picture then sits at x = (320 - 120) / 2 = 100 and the label at y =
    // 249 + 120 + 20 = 389.
    kit::Size size = image->image() ? image->image()->size() : kit::Size{120, 120};
    image->setFrame({(bounds.size.width - size.width) / 2, 249, size.width, size.height});
    emptyView_->addSubview(image);
    auto label = kit::Label::create();
    label->setText("拍张照片记录你的生活");
    label->setFont(kit::Font::systemFont(15));
    label->setTextColor(XQTheme::faintText);
    // Must follow the text and font and come before the frame is read, since the centring uses the
    // measured size.
    label->sizeToFit();
    kit::Size labelSize = label->frame().size;
    label->setFrame(
        {(bounds.size.width - labelSize.width) / 2, 249 + size.height + 20, labelSize.width, labelSize.height});
    emptyView_->addSubview(label);
    return emptyView_;
}

// --- Published trends -----------------------------------------------------------------------------

void XQThredsListViewController::addTrendsModel(const ATTrendModel& trend)
{
    // Kind 0 is one of the trend kinds, so the new row is measured, drawn and opened like a loaded
    // trend.
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->type = 0;
    row->trends = trend;
    // A reference, so the insertion changes the data source itself. The table counts its rows from
    // there, so the insertion and the rebuild of mixedArray_ both come before the section reload.
    auto& rows = dataSource()->modelArray();
    rows.insert(rows.begin(), kit::Object(row));
    setTrendModelArray(rows);
    tableView()->reloadSections({1}, kit::TableViewRowAnimation::automatic);
}

// --- Table ----------------------------------------------------------------------------------------

size_t XQThredsListViewController::rowCount() const
{
    // The cast is needed because dataSource() is called here from a const method; the row count
    // itself changes nothing.
    auto self = const_cast<XQThredsListViewController*>(this);
    return self->dataSource()->modelArray().size();
}

// Gives null for an index past the end and for an object that is not a row. The parameter is
// unsigned, so callers rule out negative rows before they convert.
std::shared_ptr<ATTrendCoterieModel> XQThredsListViewController::rowAt(size_t row) const
{
    auto self = const_cast<XQThredsListViewController*>(this);
    const auto& rows = self->dataSource()->modelArray();
    return row < rows.size() ? rowOf(rows[row]) : nullptr;
}

// Kinds whose content lies in the row's trends member and which share the trend cells. A new kind
// of that sort has to be added here, or it gets an empty cell of height 0.
bool XQThredsListViewController::isTrendsType(int64_t kind)
{
    return kind == 0 || kind == 2 || kind == 6 || kind == 7;
}

// Section 0 stays empty and the rows are in section 1, which is why index paths and reloads in
// this class name section 1.
int64_t XQThredsListViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (section == 0)
        return 0;
    auto count = static_cast<int64_t>(rowCount());
    // Tests the field and not emptyView(), so that merely counting rows does not create the view.
    if (emptyView_)
        emptyView_->setHidden(count != 0);
    return count;
}

// Measures a trend once by filling a cell that is kept for measuring, then stores the height in
// the row's model. A height of 0 means not yet measured, so code that changes a trend's content
// must set it back to 0 to have it measured again.
double XQThredsListViewController::heightOfTrendRow(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    ATTrendModel& trend = row->trends;
    if (trend.height == 0) {
        bool video = trend.type == 1;
        std::string key = video ? "XQTrendsVideoListCellForHeight" : "XQTrendsImageListCellForHeight";
        // A reference into the map, so the cell created below stays there and serves the following
        // rows of the same kind.
        auto& cell = heightCells_[key];
        if (!cell)
            cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, key, video ? 2 : 0);
        auto measuring = std::static_pointer_cast<XQThrendsCell>(cell);
        measuring->fillModelForHeightInList(row);
        trend.height = measuring->cellHeight();
    }
    return trend.height;
}

// Works like heightOfTrendRow, but for posts, with one measuring cell and the height kept in the
// post.
double XQThredsListViewController::heightOfPostRow(const std::shared_ptr<ATTrendCoterieModel>& row)
{
    ATPostsModel& post = row->posts;
    if (post.height == 0) {
        auto& cell = heightCells_["XQTrendsPostsCellForHeight"];
        if (!cell)
            cell = XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                          "XQTrendsPostsCellForHeight");
        auto measuring = std::static_pointer_cast<XQTrendsAttendTopicCell>(cell);
        measuring->fillModelForHeight(row);
        post.height = measuring->cellHeight();
    }
    return post.height;
}

// Has to agree with cellForRowAtIndexPath: kinds that get an empty cell there get height 0 here,
// as does a path that no longer names a row. The two notice kinds have a fixed height and are not
// measured.
std::optional<double> XQThredsListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                          const kit::IndexPath& indexPath)
{
    auto row = indexPath.section == 1 && indexPath.row >= 0 ? rowAt(static_cast<size_t>(indexPath.row)) : nullptr;
    if (!row)
        return 0.0;
    if (isTrendsType(row->type))
        return heightOfTrendRow(row);
    if (row->type == kPostKind)
        return heightOfPostRow(row);
    if (row->type == kLikeNoticeKind || row->type == kGoodsNoticeKind)
        return 70.0;
    return 0.0;
}

// Picks the cell class by the row's kind, reuses a waiting cell or makes one, and fills it from
// the row. Paths without a row and unknown kinds still receive a plain cell, since the table needs
// one for each path it asks about.
std::shared_ptr<kit::TableViewCell> XQThredsListViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                      const kit::IndexPath& indexPath)
{
    auto row = indexPath.section == 1 && indexPath.row >= 0 ? rowAt(static_cast<size_t>(indexPath.row)) : nullptr;
    if (!row)
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto self = std::dynamic_pointer_cast<XQThredsListViewController>(shared_from_this());
    if (isTrendsType(row->type)) {
        bool video = row->trends.type == 1;
        const char* identifier = video ? kVideoCellId : kImageCellId;
        auto cell = std::dynamic_pointer_cast<XQThrendsCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier, video ? 2 : 0);
        cell->fillModelInList(row);
        // The pointer shares ownership with the screen but points at its delegate interface. Held
        // weakly, it expires together with the screen, so a cell neither keeps the screen alive
        // nor calls it after its end.
        cell->setDelegate(std::weak_ptr<XQThrendsCellDelegate>(std::shared_ptr<XQThrendsCellDelegate>(self, this)));
        return cell;
    }
    if (row->type == kLikeNoticeKind) {
        auto cell = std::dynamic_pointer_cast<XQTrendsFavCell>(
            tableView.dequeueReusableCellWithIdentifier(XQTrendsFavCell::kReuseIdentifier));
        if (!cell)
            cell = XQTrendsFavCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                  XQTrendsFavCell::kReuseIdentifier);
        cell->fillModel(*row);
        return cell;
    }
    if (row->type == kPostKind) {
        auto cell = std::dynamic_pointer_cast<XQTrendsAttendTopicCell>(
            tableView.dequeueReusableCellWithIdentifier(XQTrendsAttendTopicCell::kReuseIdentifier));
        if (!cell) {
            cell = XQTrendsAttendTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                          XQTrendsAttendTopicCell::kReuseIdentifier);
            // Set once at creation: the reused cells come from this same table, so their delegate
            // stays right.
            cell->setDelegate(std::weak_ptr<XQTrendsAttendTopicCellDelegate>(
                std::shared_ptr<XQTrendsAttendTopicCellDelegate>(self, this)));
        }
        cell->fillModel(row);
        return cell;
    }
    if (row->type == kGoodsNoticeKind) {
        auto cell = std::dynamic_pointer_cast<XQGoodsUpdateNotifierCell>(
            tableView.dequeueReusableCellWithIdentifier(XQGoodsUpdateNotifierCell::kReuseIdentifier));
        if (!cell)
            cell = XQGoodsUpdateNotifierCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                            XQGoodsUpdateNotifierCell::kReuseIdentifier);
        cell->fillModel(row->goods);
        return cell;
    }
    return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
}

// The row is looked up first because endDisplay concerns trend cells alone; the cast also covers a
// path that by now names a row of another kind than the cell.
void XQThredsListViewController::didEndDisplayingCell(kit::TableView&, kit::TableViewCell& cell,
                                                      const kit::IndexPath& indexPath)
{
    auto row = indexPath.section == 1 && indexPath.row >= 0 ? rowAt(static_cast<size_t>(indexPath.row)) : nullptr;
    if (!row || !isTrendsType(row->type))
        return;
    if (auto trendCell = dynamic_cast<XQThrendsCell*>(&cell))
        trendCell->endDisplay();
}

void XQThredsListViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1 || indexPath.row < 0)
        return;
    auto row = rowAt(static_cast<size_t>(indexPath.row));
    if (!row)
        return;
    // Goods notices are handled before the search below because mixedArray_ does not contain them.
    // The unread count is cleared in the model as well as on the visible cell, so the change does
    // not depend on the cell being on screen.
    if (row->type == kGoodsNoticeKind) {
        row->goods.unread = 0;
        if (auto cell = std::dynamic_pointer_cast<XQGoodsUpdateNotifierCell>(
                tableView.cellForRowAtIndexPath(indexPath)))
            cell->dismissRedDot();
        XQAnalytics::recordEventVersion2Value("trendsHome", "followGoods");
        unifiedPush(ScreenRouter::shared().make(XQFollowedGoodsUpdateRoute{}));
        return;
    }
    // The container counts in mixedArray_, so the table row cannot be passed on. With kinds 0, 4,
    // 3, a tap on table row 2 opens index 1.
    auto it = std::find(mixedArray_->begin(), mixedArray_->end(), row);
    cellTaped(it - mixedArray_->begin(), row->type, false);
}

// --- Opening screens ------------------------------------------------------------------------------

void XQThredsListViewController::unifiedPush(const std::shared_ptr<kit::ViewController>& screen)
{
    // A null screen is ignored, so callers can pass a router's result without testing it. The type
    // 0 feed pushes on the navigation controller of the top screen, the other feeds on their own.
    if (!screen)
        return;
    std::shared_ptr<kit::NavigationController> navigation;
    if (type_ == 0) {
        if (auto top = topViewController())
            navigation = top->navigationController();
    } else {
        navigation = navigationController();
    }
    if (navigation)
        navigation->pushViewController(screen, true);
}

// Opens the detail container at a position in mixedArray_, not at a table row, and records the
// matching analytics event. Taps and both keyboard methods end here.
void XQThredsListViewController::cellTaped(int64_t index, int64_t trendType, bool showKeyboard)
{
    auto container = XQTrendsDetailRootViewController::initWithTrendsModel(mixedArray_, index);
    auto self = std::dynamic_pointer_cast<XQThredsListViewController>(shared_from_this());
    container->setDelegate(std::weak_ptr<XQTrendsDetailRootViewControllerDelegate>(
        std::shared_ptr<XQTrendsDetailRootViewControllerDelegate>(self, this)));
    container->setShowKeyboard(showKeyboard);
    // Kept so that requestFinished and deleteTrendCoterieType can pass later changes of the rows
    // to the open container.
    trendsDetailRootViewController_ = container;
    unifiedPush(container);

    // The row is read below to tell picture posts from text posts, so the index is checked first;
    // a failed search in didSelectRowAtIndexPath gives an index equal to the size.
    bool inList = index >= 0 && static_cast<size_t>(index) < mixedArray_->size();
    if (type_ == 1) {
        if (trendType != kPostKind) {
            XQAnalytics::recordEventVersion2Value("hotPage", "moreHotTrends");
        } else if (inList) {
            bool pictures = !(*mixedArray_)[static_cast<size_t>(index)]->posts.images.empty();
            XQAnalytics::recordEventVersion2Value("hotPage", pictures ? "moreHotPost" : "moreHotText");
        }
        return;
    }
    if (trendType == kLikeNoticeKind)
        XQAnalytics::recordEvent("trendsHome", {{"version_1", "transmit"}});
    else if (trendType == kPostKind)
        XQAnalytics::recordEvent("trendTopic", {{"version_1", "cell"}});
    else
        XQAnalytics::recordEvent("trendsHome", {{"version_1", "trend"}});
}

void XQThredsListViewController::fav(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    XQAnalytics::recordEvent("trendsHome", {{"version_1", "favor"}});
    // The cell has switched the like; a refusal or a failure puts the earlier state back.
    int32_t likedNow = trend->isFav;
    std::weak_ptr<ATTrendModel> weakTrend = trend;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    XQCommonService::sharedInstance().fav(*trend, view(), [weakTrend, weak, likedNow](bool accepted) {
        // Nothing is undone if the trend is gone or its like has changed since the request.
        // Otherwise a refused like with isFav 1 and fav 10 goes back to 0 and 9; a refused removal
        // adds one, and the count never falls below 0.
        auto model = weakTrend.lock();
        if (accepted || !model || model->isFav != likedNow)
            return;
        model->isFav = likedNow ? 0 : 1;
        model->fav = std::max(0, model->fav + (likedNow ? -1 : 1));
        auto self = std::dynamic_pointer_cast<XQThredsListViewController>(weak.lock());
        if (!self)
            return;
        // Cells are reused, so the one to redraw is found by its present model among the visible
        // cells. A trend off screen needs no redraw, since its model is already right.
        for (const auto& cell : self->tableView()->visibleCells()) {
            auto trendCell = std::dynamic_pointer_cast<XQThrendsCell>(cell);
            if (trendCell && trendCell->model() == model)
                trendCell->showFavState();
        }
    });
}

void XQThredsListViewController::favPosts(const std::shared_ptr<ATPostsModel>& post)
{
    if (!post)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The row already shows the change; a refused or failed like puts it back.
    XQCommonService::sharedInstance().favPosts(*post, view(), [weak, post](bool accepted) {
        if (accepted)
            return;
        bool liked = post->isFav != 0;
        post->isFav = liked ? 0 : 1;
        post->fav = std::max(0, post->fav + (liked ? -1 : 1));
        auto screen = std::dynamic_pointer_cast<XQThredsListViewController>(weak.lock());
        if (!screen)
            return;
        for (const auto& cell : screen->tableView()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<XQTrendsAttendTopicCell>(cell);
            if (row && row->post() == post)
                row->showFavState();
        }
    });
}

void XQThredsListViewController::enterMyPage(const ATUsersModel& user)
{
    unifiedPush(ScreenRouter::shared().make(XQMyPageRoute{.userId = user.userId}));
}

void XQThredsListViewController::enterTagsPage(const ATTagModel& tag)
{
    XQAnalytics::recordEvent("trendsHome", {{"version_1", "tag"}});
    // User id 0 asks for the tag's pictures from all members, not from one.
    unifiedPush(
        ScreenRouter::shared().make(XQTagImageListRoute{.tagId = tag.tagId, .tagName = tag.tagName, .userId = 0}));
}

void XQThredsListViewController::enterGoodsDetail(const ATGoodsModel& goods)
{
    XQAnalytics::recordEventValue(type_ == 0 ? "trendsHome" : "hotTrend", "goods");
    unifiedPush(ScreenRouter::shared().make(XQGoodsDetailRoute{.goodsId = goods.goodsId, .title = goods.title}));
}

void XQThredsListViewController::enterClockInMainPage(const ATClockInModel& clockIn)
{
    unifiedPush(
        ScreenRouter::shared().make(XQClockInMainRoute{.clockInId = clockIn.clockInId}));
}

std::shared_ptr<XQTrendsEnterWindow> XQThredsListViewController::enterWidow()
{
    if (!enterWidow_)
        enterWidow_ = XQTrendsEnterWindow::init();
    return enterWidow_;
}

void XQThredsListViewController::entryButtonTaped(int64_t entryId, const std::string& desc)
{
    // The session id is set before the window appears, so that it is in place when the user starts
    // to publish from there. It is stored in 32 bits, so the entry id has to fit that range.
    XQPublishSession::sharedInstance().setSessionId(static_cast<int32_t>(entryId));
    auto window = enterWidow();
    window->showWindow();
    window->descLabel()->setText(desc);
}

void XQThredsListViewController::enterForum(const ATForumModel& forum)
{
    unifiedPush(ScreenRouter::shared().make(XQForumTopicRoute{.forumId = forum.forumId}));
}

// Looks the trend up by id, so the caller's object need not be the one in the list. The position
// found is already a mixedArray_ index and goes straight to cellTaped; a trend that is not listed
// opens nothing.
void XQThredsListViewController::showKeyboard(const std::shared_ptr<ATTrendModel>& trend)
{
    if (!trend)
        return;
    for (size_t i = 0; i < mixedArray_->size(); ++i) {
        const auto& row = (*mixedArray_)[i];
        if (isTrendsType(row->type) && row->trends.trendId == trend->trendId) {
            cellTaped(static_cast<int64_t>(i), row->type, true);
            return;
        }
    }
}

void XQThredsListViewController::enterPostsDetailShowKeyboard(const std::shared_ptr<ATPostsModel>& post)
{
    if (!post)
        return;
    for (size_t i = 0; i < mixedArray_->size(); ++i) {
        const auto& row = (*mixedArray_)[i];
        // The kind is compared along with the id because a row of another kind also has a posts
        // member, whose id says nothing about that row.
        if (row->type == kPostKind && row->posts.postsId == post->postsId) {
            cellTaped(static_cast<int64_t>(i), row->type, true);
            return;
        }
    }
}

void XQThredsListViewController::enterDetail(XQThrendsCell& cell)
{
    auto table = tableView();
    // Goes through the normal selection, so that opening from inside a cell behaves and is
    // recorded like a tap on the row. A cell that is not in the table has no path and is ignored.
    if (auto path = table->indexPathForCell(cell))
        didSelectRowAtIndexPath(*table, *path);
}

// --- The detail container's calls -----------------------------------------------------------------

void XQThredsListViewController::requestNextPageFormTrendDetailRootView()
{
    requestNextPage();
    // Tells requestFinished that the container is waiting for these rows and must reload its
    // neighbouring pages.
    reloadTrendsDetailRootView_ = true;
}

// Removes the first row with this kind and id; for posts the id is compared with the post id, for
// other kinds with the trend id. The data source changes first, then mixedArray_, the open
// container and the table, so that all of them show the same rows.
void XQThredsListViewController::deleteTrendCoterieType(int64_t type, int64_t unionId)
{
    auto& rows = dataSource()->modelArray();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const kit::Object& object) {
        auto row = rowOf(object);
        if (!row || row->type != type)
            return false;
        return type == kPostKind ? row->posts.postsId == unionId : row->trends.trendId == unionId;
    });
    if (it != rows.end())
        rows.erase(it);
    setTrendModelArray(rows);
    if (trendsDetailRootViewController_)
        trendsDetailRootViewController_->setTrendsModelArray(mixedArray_);
    tableView()->reloadSections({1}, kit::TableViewRowAnimation::automatic);
}

// The reverse of the lookup on a tap: it turns a position in mixedArray_ into a table row by
// finding the same row object in the data source. With kinds 0, 4, 3, index 1 scrolls to table row
// 2. An index out of range is ignored.
void XQThredsListViewController::scrollToTrend(int64_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mixedArray_->size())
        return;
    auto target = (*mixedArray_)[static_cast<size_t>(index)];
    const auto& rows = dataSource()->modelArray();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rowOf(rows[i]) == target) {
            tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(static_cast<int64_t>(i), 1),
                                                kit::TableViewScrollPosition::top, false);
            return;
        }
    }
}

// --- Force-touch previews -------------------------------------------------------------------------

std::shared_ptr<kit::ViewController> XQThredsListViewController::previewingContextViewControllerForLocation(
    kit::ViewControllerPreviewing& context, kit::Point)
{
    // Previews exist for trend cells that have a model; another source view gives null, and so no
    // preview.
    auto cell = std::dynamic_pointer_cast<XQThrendsCell>(context.sourceView());
    auto trend = cell ? cell->model() : nullptr;
    if (!trend)
        return nullptr;
    auto preview = ScreenRouter::shared().make(XQTrendsDetailRoute{.trendId = trend->trendId});
    // The bar style is left untouched while the screen is a mere preview;
    // previewingContextCommitViewController sets the light style once the user opens it fully.
    if (auto screen = std::dynamic_pointer_cast<XQViewController>(preview))
        screen->setNavgationBarStyle(XQBarStyle::untouched);
    return preview;
}

void XQThredsListViewController::previewingContextCommitViewController(
    kit::ViewControllerPreviewing&, const std::shared_ptr<kit::ViewController>& controller)
{
    if (auto screen = std::dynamic_pointer_cast<XQViewController>(controller))
        screen->setNavgationBarStyle(XQBarStyle::light);
    if (auto top = topViewController())
        top->showViewController(controller);
}
