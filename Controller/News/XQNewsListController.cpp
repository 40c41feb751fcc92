/*
 * Runs one paged feed of news rows, from the first request to the tap that opens a screen. Loading
 * stamps the refresh time, the first appearance asks for the first page, and later appearances or
 * a return to the foreground ask again once the stamp is too old. Answers pass through
 * parseResultList, and the table callbacks read the rows back with rowAt, which may answer null. A
 * row's type separates articles from releases, and an article's own type picks one of three cell
 * designs.
 */
#include "Controller/News/XQNewsListController.h"

#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "View/Base/XQNews1TableViewCell.h"
#include "View/Base/XQNews2TableViewCell.h"
#include "View/Base/XQNewsTableViewCell.h"
#include "View/News/XQSellCalendarCell.h"
#include "Util/XQMarginManager.h"
#include "api/news/ATNewsListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "Model/Routes/GoodsRoutes.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Date.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr const char* kListUpdateTimeKey = "UPDATETIME";
constexpr const char* kListSellCellId = "XQSellCalendarCellCell";
// Indexed by an article's type, so the order must follow types 0, 1 and 2. The same identifiers
// name the cells used for measuring heights.
constexpr const char* kListNewsCellIds[] = {"XQNewsTableViewCell", "XQNews1TableViewCell", "XQNews2TableViewCell"};

double listAbsoluteNow()
{
    return kit::date::secondsSinceReferenceDate(kit::date::now());
}

} // namespace

std::shared_ptr<XQNewsListController> XQNewsListController::initWithNewsTypeId(int32_t typeId)
{
    return kit::create<XQNewsListController>(typeId);
}

XQNewsListController::XQNewsListController(int32_t typeId)
    : XQTableViewController(kit::TableViewStyle::grouped), typeId_(typeId)
{}

std::string XQNewsListController::cacheFileName()
{
    return "XQNewsListController_" + std::to_string(typeId_);
}

void XQNewsListController::viewDidLoad()
{
    auto backdrop = kit::View::create();
    backdrop->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, 64});
    backdrop->setBackgroundColor(kit::Color::fromRGB255(21, 21, 26));
    // Added before the base class builds its views, so that what the base adds lies above this
    // strip.
    view()->addSubview(backdrop);
    XQTableViewController::viewDidLoad();
    tableView()->setBackgroundColor(kit::Color::fromRGB255(239, 239, 244));
    setNavgationBarStyle(XQBarStyle::untouched);
    // The cursor starts empty for the first page; parseResultList moves it on with setLastId.
    registerPageationMethodClass<ATNewsListFacade, ATNewsListResult>(
        kit::Json{{"limit", kPageLimit}, {"newsTitleId", typeId_}, {"lastId", ""}});
    // Stamped here so that the viewDidAppear after the first viewWillAppear finds a fresh time and
    // does not ask for the first page a second time.
    updateLastUpdateTime();
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The closure holds the controller weakly, so waiting for the notification does not keep a
    // closed feed alive. The weak pointer is of the base type, hence the cast back.
    foregroundToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationWillEnterForegroundNotification, [weak](const kit::Notification&) {
            if (auto self = std::dynamic_pointer_cast<XQNewsListController>(weak.lock()))
                self->updateIfNeed();
        });
}

void XQNewsListController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    // Guards the unconditional request: later appearances leave refreshing to the age check in
    // updateIfNeed.
    if (!isRequestedFirstPage_) {
        isRequestedFirstPage_ = true;
        requestFirstPage();
    }
}

void XQNewsListController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    updateIfNeed();
}

// True once more than 600 seconds have passed since the stamp: with a stamp of 1000, a clock of
// 1600 is still fresh and 1601 is not. A missing or non-numeric stamp counts as 0, which makes the
// age the whole clock value.
bool XQNewsListController::needUpdate()
{
    double stored = 0;
    auto& dict = dataSource()->modelDict();
    if (auto it = dict.find(kListUpdateTimeKey); it != dict.end() && it->second.json() && it->second.json()->is_number())
        stored = it->second.json()->get<double>();
    return listAbsoluteNow() - stored > kRefreshInterval;
}

void XQNewsListController::updateLastUpdateTime()
{
    dataSource()->modelDict()[kListUpdateTimeKey] = kit::Object(kit::Json(listAbsoluteNow()));
}

void XQNewsListController::updateIfNeed()
{
    if (!needUpdate())
        return;
    requestFirstPage();
    // The stamp marks when the request was sent, not when it was answered, so appearing again
    // while the answer is pending does not send another.
    updateLastUpdateTime();
}

// Turns one answer into table rows, each a shared copy of its model, so a height measured later
// can be stored in it. An answer of another type yields no rows and leaves the cursor where it
// was.
std::vector<kit::Object> XQNewsListController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATNewsListResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    std::vector<kit::Object> rows;
    for (const auto& row : page->data.newsList)
        rows.emplace_back(std::make_shared<ATNewsAndSellModel>(row));
    return rows;
}

// Slides an empty list down to uncover the loading indicator: an offset of 0 becomes -80.5. A list
// that has rows stays put. The flag tells requestFinished that the list has to be moved back.
void XQNewsListController::beginRefresh()
{
    if (!dataSource()->modelArray().empty())
        return;
    auto table = tableView();
    kit::Point offset = table->contentOffset();
    table->setContentOffset({offset.x, offset.y - 80.5}, true);
    pulledDownForFirstLoad_ = true;
}

void XQNewsListController::requestFinished()
{
    // Taken before the base class handles the end of the request and before the flag is cleared,
    // so the decision rests on the request that has just ended.
    const bool firstPage = isRequestFirstPage() || pulledDownForFirstLoad_;
    XQTableViewController::requestFinished();
    pulledDownForFirstLoad_ = false;
    if (!firstPage)
        return;
    // The list may have been moved down only to show the indicator while the first page loads
    // (the first load of an empty list, or a reload from the tab bar); nothing lets it go back by
    // itself (no finger let go of it), so it goes back here, unless the member has taken hold of
    // it meanwhile. At the top already (the move may not have begun), setting the top stops the
    // move.
    auto table = tableView();
    // With a top inset of 64 the resting offset is -64: a list at -144.5 is sent back there, while
    // one scrolled to 300 keeps its place.
    const double top = -table->contentInset().top;
    if (!table->isDragging() && table->contentOffset().y <= top)
        table->setContentOffset({table->contentOffset().x, top}, true);
}

// Entries of another type are left out, so a position in this result can differ from the table's
// row number; rowAt indexes the full list instead.
std::vector<std::shared_ptr<ATNewsAndSellModel>> XQNewsListController::rows()
{
    std::vector<std::shared_ptr<ATNewsAndSellModel>> out;
    for (const auto& row : dataSource()->modelArray())
        if (auto model = row.as<ATNewsAndSellModel>())
            out.push_back(model);
    return out;
}

// Null for an index outside the list and for an entry of another type, so callers test the result
// before using it.
std::shared_ptr<ATNewsAndSellModel> XQNewsListController::rowAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    if (row < 0 || static_cast<size_t>(row) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATNewsAndSellModel>();
}

// Nearly zero rather than zero: a grouped table in UIKit's manner may answer 0 with its default
// header gap.
std::optional<double> XQNewsListController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::View> XQNewsListController::viewForHeaderInSection(kit::TableView&, int64_t)
{
    return nullptr;
}

std::shared_ptr<kit::TableViewCell> XQNewsListController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                const kit::IndexPath& indexPath)
{
    auto row = rowAt(indexPath.row);
    // A row of no known design still gets a cell (an empty one, 80 points high).
    if (!row || (row->type == 0 && (row->news.type < 0 || row->news.type > 2))) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("XQNewsEmptyCell");
        return cell ? cell : kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "XQNewsEmptyCell");
    }
    if (row->type != 0) {
        auto cell = std::dynamic_pointer_cast<XQSellCalendarCell>(tableView.dequeueReusableCellWithIdentifier(kListSellCellId));
        if (!cell)
            cell = XQSellCalendarCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kListSellCellId);
        cell->fillSell(row->sell);
        return cell;
    }
    // The check at the top has already limited the type to 0, 1 or 2, which keeps this index
    // inside the array.
    const char* identifier = kListNewsCellIds[row->news.type];
    auto cell = std::dynamic_pointer_cast<XQNewsBaseCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        auto style = kit::TableViewCellStyle::defaultStyle;
        switch (row->news.type) {
        case 1: cell = kit::create<XQNews1TableViewCell>(style, identifier); break;
        case 2:
            cell = kit::create<XQNews2TableViewCell>(style, identifier);
            // Of the three designs this is the one given the controller as delegate. It is set at
            // creation, so a reused cell still has it.
            cell->setDelegate(std::static_pointer_cast<XQNewsBaseCellDelegate>(kit::sharedFrom(this)));
            break;
        default: cell = XQNewsTableViewCell::initWithStyle(style, identifier); break;
        }
    }
    cell->fillNews(row->news);
    return cell;
}

// Must choose by the same types as cellForRowAtIndexPath, or a cell would get the height of
// another design. Rows that cannot be read or have no known design get 80.
std::optional<double> XQNewsListController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    auto row = rowAt(indexPath.row);
    if (!row)
        return 80.0;
    if (row->type == 1)
        return XQMarginManager::sharedInstance().newsNormalHeight + 20;
    if (row->type != 0 || row->news.type < 0 || row->news.type > 2)
        return 80.0;
    // A reference, not a copy: the height written below has to land in the shared model to be
    // found next time.
    ATNewsModel& news = row->news;
    // Zero stands for "not measured yet".
    if (news.height == 0) {
        // Measured once per article on the design's template cell and kept in the model.
        std::shared_ptr<XQNewsBaseCell> cell;
        switch (news.type) {
        case 1: cell = cellForReuseidentifier<XQNews1TableViewCell>(kListNewsCellIds[1]); break;
        case 2: cell = cellForReuseidentifier<XQNews2TableViewCell>(kListNewsCellIds[2]); break;
        default: cell = cellForReuseidentifier<XQNewsTableViewCell>(kListNewsCellIds[0]); break;
        }
        // Design 0 is measured without the article's content, so its height does not depend on the
        // text.
        if (news.type != 0)
            cell->fillNewsForHeight(news);
        news.height = cell->measuredHeight();
    }
    return news.height;
}

// The feed is shown inside another screen, so the navigation controller of topViewController is
// preferred and its own is the fallback. A null screen or no navigation controller means nothing
// is opened.
void XQNewsListController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

void XQNewsListController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto row = rowAt(indexPath.row);
    if (!row)
        return;
    if (row->type != 0) {
        XQAnalytics::recordEventValue("newsHome", "calendar");
        push(XQSellCalendarController::initWithSellMode(row->sell));
        return;
    }
    push(XQNewsContentViewController::initWithNewsModel(row->news));
    XQAnalytics::recordEventValue("infoPage", "cell");
}

// A zero id or an empty title is dropped before the event is recorded, so analytics count just the
// taps that go on to a goods page.
void XQNewsListController::gotoGoodsDetail(int64_t goodsId, const std::string& title)
{
    if (goodsId == 0 || title.empty())
        return;
    XQAnalytics::recordEventVersion2Value("infoPage", "goods");
    XQGoodsDetailRoute route;
    route.goodsId = static_cast<int32_t>(goodsId);
    route.title = title;
    push(ScreenRouter::shared().make(route));
}
