/*
 * Lists members page by page and opens the page of the one tapped. Each page that arrives is
 * turned into shared row models in parseResultList, and the table methods reach them through
 * rowAt, which gives null for a row outside the list. Because the models are shared, a height
 * measured once stays with its member and serves later layout passes.
 */
#include "Controller/Trends/XQTrendsHotSuperStarViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "api/users/ATUsersSuperStarListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQTrendsHotSuperStarViewController> XQTrendsHotSuperStarViewController::initWithTitle(std::string title)
{
    return kit::create<XQTrendsHotSuperStarViewController>(std::move(title));
}

XQTrendsHotSuperStarViewController::XQTrendsHotSuperStarViewController(std::string title) : title_(std::move(title)) {}

void XQTrendsHotSuperStarViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle(title_);
    // Registered before requestFirstPage, since the request relies on the facade, result type and
    // parameters given here.
    registerPageationMethodClass<ATUsersSuperStarListFacade, ATUsersSuperStarListResult>(
        {{"limit", 20}, {"lastId", ""}});
    requestFirstPage();
}

std::vector<kit::Object> XQTrendsHotSuperStarViewController::parseResultList(const kit::Object& result)
{
    // A result of another type adds no rows and leaves the last id as it was.
    auto page = result.as<ATUsersSuperStarListResult>();
    if (!page)
        return {};
    setLastId(page->data.lastId);
    std::vector<kit::Object> rows;
    // Every member gets its own shared object, so the height written in heightForRowAtIndexPath
    // stays on the row the list holds.
    for (const auto& member : page->data.list)
        rows.emplace_back(std::make_shared<ATRecommendUserModel>(member));
    return rows;
}

void XQTrendsHotSuperStarViewController::tapBackButton()
{
    XQAnalytics::recordEvent("activeUser", {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}

size_t XQTrendsHotSuperStarViewController::rowCount()
{
    return dataSource()->modelArray().size();
}

std::shared_ptr<ATRecommendUserModel> XQTrendsHotSuperStarViewController::rowAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    // With 20 rows, 0 to 19 are valid; -1 and 20 give null, which callers must check.
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATRecommendUserModel>();
}

int64_t XQTrendsHotSuperStarViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(rowCount());
}

std::shared_ptr<kit::TableViewCell> XQTrendsHotSuperStarViewController::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    auto member = rowAt(indexPath.row);
    // The table still needs a cell for a missing row; heightForRowAtIndexPath gives such a row a
    // height of 0.
    if (!member)
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = std::dynamic_pointer_cast<XQTrendsHotSuperStarCell>(
        tableView.dequeueReusableCellWithIdentifier(XQTrendsHotSuperStarCell::kReuseIdentifier));
    if (!cell) {
        cell = XQTrendsHotSuperStarCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                       XQTrendsHotSuperStarCell::kReuseIdentifier);
        // Set only on a new cell; a dequeued one received it when it was made.
        cell->setContainerView(view());
    }
    cell->fillModel(member);
    return cell;
}

std::optional<double> XQTrendsHotSuperStarViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                  const kit::IndexPath& indexPath)
{
    auto member = rowAt(indexPath.row);
    if (!member)
        return 0.0;
    // Zero means not measured yet. Code that changes what a member's row shows must set the height
    // back to 0, or the old value stays.
    if (member->height == 0)
        member->height = XQTrendsHotSuperStarCell::rowHeight(*member);
    return member->height;
}

void XQTrendsHotSuperStarViewController::didSelectRowAtIndexPath(kit::TableView& tableView,
                                                                 const kit::IndexPath& indexPath)
{
    // Runs before the row check, so the highlight clears even when no member is found.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto member = rowAt(indexPath.row);
    if (!member)
        return;
    XQAnalytics::recordEvent("activeUser", {{"version_1", "cell"}});
    if (auto navigation = navigationController())
        navigation->pushViewController(ScreenRouter::shared().make(XQMyPageRoute{.userId = member->userInfo.userId}),
                                       true);
}
