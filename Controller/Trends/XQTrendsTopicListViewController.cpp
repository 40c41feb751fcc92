/*
 * Lists trend topics page by page and asks for the first page again once it has grown old. Each
 * answer passes through parseResultList(), which stamps the time, hands on the paging cursor and
 * wraps the topics as shared row objects; the cell, height and selection methods reach these
 * through topicAt(), which checks the row. The stamp lives in the data source's dictionary, where
 * updateIfNeed() compares it with the clock. Taps and force-touch previews both get their page
 * from topicPageForRow() and reach the navigation stack through push().
 */
#include "Controller/Trends/XQTrendsTopicListViewController.h"

#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "View/Trends/XQTrendsTopicListCell.h"
#include "api/trend/ATTrendTopicListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "kit/base/Date.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "core/XQTheme.h"

namespace {

constexpr const char* kTopicListUpdateTimeKey = "UPDATETIME";

double topicListScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQTrendsTopicListViewController> XQTrendsTopicListViewController::create()
{
    return kit::create<XQTrendsTopicListViewController>();
}

std::string XQTrendsTopicListViewController::cacheFileName()
{
    return "XQTrendsTopicListViewController";
}

void XQTrendsTopicListViewController::viewDidLoad()
{
    // Added ahead of the base class's viewDidLoad(), so any views that call adds to the page lie
    // over the strip.
    auto strip = kit::View::create({0, 0, topicListScreenWidth(), 64});
    strip->setBackgroundColor(XQTheme::black);
    view()->addSubview(strip);
    XQTableViewController::viewDidLoad();
    // Registration has to come before requestFirstPage(), which relies on the facade and
    // parameters set here.
    registerPageationMethodClass<ATTrendTopicListFacade, ATTrendTopicListResult>(
        {{"limit", kPageLimit}, {"lastId", ""}});
    requestFirstPage();
    // The page keeps the observer token, so the block holds the page only weakly; a strong capture
    // could keep both alive. Once the page is gone the lock fails and the notification is ignored.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    activeToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationDidBecomeActiveNotification, [weak](const kit::Notification&) {
            if (auto self = std::dynamic_pointer_cast<XQTrendsTopicListViewController>(weak.lock()))
                self->updateIfNeed();
        });
}

void XQTrendsTopicListViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    updateIfNeed();
}

void XQTrendsTopicListViewController::setIsInMainScreen(bool value)
{
    // Set before the call below, because updateIfNeed() returns at once while the flag is false.
    isInMainScreen_ = value;
    if (value)
        updateIfNeed();
}

void XQTrendsTopicListViewController::updateIfNeed()
{
    if (!isInMainScreen_)
        return;
    // A stamp that is missing or not a number leaves 0, the start of 2001, so the page is
    // requested. With a stamp of 1000, a clock at 1300 requests nothing, since 300 is not more
    // than 300, while 1301 does.
    double stored = 0;
    auto& dict = dataSource()->modelDict();
    if (auto it = dict.find(kTopicListUpdateTimeKey);
        it != dict.end() && it->second.json() && it->second.json()->is_number())
        stored = it->second.json()->get<double>();
    if (kit::date::secondsSinceReferenceDate(kit::date::now()) - stored > kRefreshInterval)
        requestFirstPage();
}

void XQTrendsTopicListViewController::updateLastUpdateTime()
{
    dataSource()->modelDict()[kTopicListUpdateTimeKey] = kit::Object(
        kit::Json(kit::date::secondsSinceReferenceDate(kit::date::now())));
}

std::vector<kit::Object> XQTrendsTopicListViewController::parseResultList(const kit::Object& result)
{
    updateLastUpdateTime();
    auto answer = result.as<ATTrendTopicListResult>();
    if (!answer)
        return {};
    setLastId(answer->data.lastId);
    std::vector<kit::Object> rows;
    rows.reserve(answer->data.list.size());
    // Every row gets its own shared copy of the topic, so the height that
    // heightForRowAtIndexPath() writes into it stays with the row for as long as that object is in
    // the list.
    for (const auto& topic : answer->data.list)
        rows.emplace_back(std::make_shared<ATTopicsModel>(topic));
    return rows;
}

std::shared_ptr<ATTopicsModel> XQTrendsTopicListViewController::topicAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index. An
    // empty list refuses every row.
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATTopicsModel>();
}

int64_t XQTrendsTopicListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQTrendsTopicListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                           const kit::IndexPath& path)
{
    auto topic = topicAt(path.row);
    if (!topic)
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = std::dynamic_pointer_cast<XQTrendsTopicListCell>(
        table.dequeueReusableCellWithIdentifier(XQTrendsTopicListCell::kReuseIdentifier));
    // Force touch is registered only when a cell is made; a reused cell already has it and would
    // otherwise be registered again each time it scrolls in.
    if (!cell) {
        cell = XQTrendsTopicListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                    XQTrendsTopicListCell::kReuseIdentifier);
        cell->registerForceTouch(shared_from_this());
    }
    cell->fillModel(*topic);
    return cell;
}

std::optional<double> XQTrendsTopicListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                               const kit::IndexPath& path)
{
    auto topic = topicAt(path.row);
    if (!topic)
        return kOutsideRowHeight;
    if (!heightCell_)
        heightCell_ = XQTrendsTopicListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                           XQTrendsTopicListCell::kHeightReuseIdentifier);
    heightCell_->fillModel(*topic);
    // A height of 0 means not measured yet. The first call measures with the prototype cell and
    // stores the result in the topic, say 180, and later calls return that 180 without measuring
    // again.
    if (topic->height != 0)
        return topic->height;
    topic->height = heightForPrototype(*heightCell_, kit::Object(topic), topicListScreenWidth());
    return topic->height;
}

std::shared_ptr<kit::ViewController> XQTrendsTopicListViewController::topicPageForRow(int64_t row)
{
    auto topic = topicAt(row);
    if (!topic)
        return nullptr;
    return XQTrendsTopicDetailViewController::initWithTopicModel(*topic);
}

void XQTrendsTopicListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Only a tap counts as a visit; a force-touch preview may be dismissed unseen.
    if (auto topic = topicAt(path.row))
        XQAnalytics::recordEvent("topicPage", {{"version_1", "topic[" + std::to_string(topic->topicId) + "]"}});
    push(topicPageForRow(path.row));
}

void XQTrendsTopicListViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    // The container's top screen decides which navigation controller is used; this page's own one
    // serves only when there is no top screen. If the chosen screen has no navigation controller,
    // nothing is pushed.
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : navigationController();
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}

std::shared_ptr<kit::ViewController> XQTrendsTopicListViewController::previewingContextViewControllerForLocation(
    kit::ViewControllerPreviewing& context, kit::Point)
{
    // The pressed view may lie deep inside a cell, so the walk climbs the superviews until it
    // meets a topic cell or runs out of parents, in which case there is no preview.
    auto view = context.sourceView();
    while (view && !std::dynamic_pointer_cast<XQTrendsTopicListCell>(view))
        view = view->superview();
    auto cell = std::dynamic_pointer_cast<XQTrendsTopicListCell>(view);
    if (!cell)
        return nullptr;
    // The row is looked up at the moment of the press, since a reused cell may have shown another
    // topic before; a cell without an index path gives no preview.
    auto path = tableView()->indexPathForCell(*cell);
    return path ? topicPageForRow(path->row) : nullptr;
}

void XQTrendsTopicListViewController::previewingContextCommitViewController(
    kit::ViewControllerPreviewing&, const std::shared_ptr<kit::ViewController>& controller)
{
    // Pushes the very page built for the preview, so nothing is built a second time.
    push(controller);
}
