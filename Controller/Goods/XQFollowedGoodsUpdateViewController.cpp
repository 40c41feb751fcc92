/*
 * Shows a paged table whose rows are follow records that the base class fetches and hands back
 * through the data source. viewDidLoad registers the request, with the member id and page size,
 * before it asks for the first page. parseResultList turns an answer into row objects and moves
 * the paging cursor, and the table callbacks then read those rows from dataSource()->modelArray().
 * The member id, taken from the user captured at construction, decides whether a request goes out
 * and names the cache file. The search controller is optional, so the appearance methods forward
 * to it only when it exists.
 */
#include "Controller/Goods/XQFollowedGoodsUpdateViewController.h"

#include "Controller/Base/XQCommonSearch.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "View/Goods/XQFollowedGoodsUpdateCell.h"
#include "api/goods/ATGoodsFollowFacade.h"
#include "core/KQMemberId.h"
#include "core/KQUserManager.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQFollowedGoodsUpdateViewController> XQFollowedGoodsUpdateViewController::init()
{
    return kit::create<XQFollowedGoodsUpdateViewController>();
}

XQFollowedGoodsUpdateViewController::XQFollowedGoodsUpdateViewController()
    : userInfo_(KQUserManager::sharedInstance().loginUser()), cellIdentifier_(XQFollowedGoodsUpdateCell::kReuseIdentifier)
{
    setTableViewStyle(kit::TableViewStyle::grouped);
}

// Empty in two cases: nobody was logged in at construction, or exactMemberId gives no id for the
// stored user id. Callers that need a plain number turn both into 0.
std::optional<int32_t> XQFollowedGoodsUpdateViewController::memberId() const
{
    return userInfo_ ? exactMemberId(userInfo_->userId) : std::nullopt;
}

std::string XQFollowedGoodsUpdateViewController::cacheFileName()
{
    // Kept per member: another member logging in on this device never sees these rows.
    return "XQFollowedGoodsUpdateViewController_" + std::to_string(memberId().value_or(0));
}

void XQFollowedGoodsUpdateViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("关注的物品");
    auto table = tableView();
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
    // The parameters are fixed here for the life of the screen, so this has to come before the
    // first request. A userId of 0 is never asked for through the two request overrides, because
    // they return when memberId() is empty.
    registerPageationMethodClass<ATGoodsFollowFacade, ATGoodsFollowResult>(
        {{"userId", memberId().value_or(0)}, {"limit", kPageLimit}});
    requestFirstPage();
    searchController_ = XQCommonSearch::make(shared_from_this(), table, "搜索其他物品");
    if (searchController_) {
        searchController_->setDefaultTab(1);
        searchController_->setEnterType(3);
    }
}

void XQFollowedGoodsUpdateViewController::requestFirstPage()
{
    if (!memberId())
        return; // only a logged-in member has followed goods
    XQTableViewController::requestFirstPage();
}

// The same guard as for the first page, so that paging on from an empty table sends nothing
// without a member.
void XQFollowedGoodsUpdateViewController::requestNextPage()
{
    if (!memberId())
        return;
    XQTableViewController::requestNextPage();
}

void XQFollowedGoodsUpdateViewController::viewWillAppear(bool animated)
{
    XQTableViewController::viewWillAppear(animated);
    if (searchController_)
        searchController_->willAppear();
}

void XQFollowedGoodsUpdateViewController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    if (searchController_)
        searchController_->didAppear();
}

void XQFollowedGoodsUpdateViewController::viewWillDisappear(bool animated)
{
    XQTableViewController::viewWillDisappear(animated);
    if (searchController_)
        searchController_->willDisAppear();
}

std::vector<kit::Object> XQFollowedGoodsUpdateViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATGoodsFollowResult>();
    const kit::Json* response = currentResponse();
    // The raw JSON is checked beside the typed answer because answer->data can be read even if the
    // server sent no "data" object; only the JSON tells an absent object from an empty one.
    if (!answer || !response || !response->contains("data") || !(*response)["data"].is_object()) {
        // A first page without data keeps the rows on show; a later one is an empty last page.
        const auto& rows = dataSource()->modelArray();
        if (currentPage() == 1)
            return rows;
        setLastId("");
        return {};
    }
    // The cursor for the following page, replaced by each page that carries data.
    setLastId(answer->data.lastId);
    std::vector<kit::Object> rows;
    // Each row gets its own shared copy of the record, so it outlives the answer and a later
    // change to its unread count reaches the data source.
    for (const auto& follow : answer->data.list)
        rows.emplace_back(std::make_shared<ATGoodsFollowModel>(follow));
    return rows;
}

int64_t XQFollowedGoodsUpdateViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQFollowedGoodsUpdateViewController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 15.0;
}

std::optional<double> XQFollowedGoodsUpdateViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.1;
}

std::optional<double> XQFollowedGoodsUpdateViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                                   const kit::IndexPath&)
{
    return XQFollowedGoodsUpdateCell::kRowHeight;
}

std::shared_ptr<kit::TableViewCell> XQFollowedGoodsUpdateViewController::cellForRowAtIndexPath(
    kit::TableView& table, const kit::IndexPath& path)
{
    // The cast gives null both when nothing is queued and when the queued cell has another class;
    // a new cell is made either way.
    auto cell = std::dynamic_pointer_cast<XQFollowedGoodsUpdateCell>(table.dequeueReusableCellWithIdentifier(cellIdentifier_));
    if (!cell)
        cell = XQFollowedGoodsUpdateCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, cellIdentifier_);
    const auto& rows = dataSource()->modelArray();
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

void XQFollowedGoodsUpdateViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Recorded before the row is looked up, so a tap counts even when no page opens.
    XQAnalytics::recordEventVersion2Value("trendsHome", "followGoodsCell");
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto follow = rows[static_cast<size_t>(path.row)].as<ATGoodsFollowModel>();
    if (!follow)
        return;
    // The record is shared with the data source, so a later refill of this row reads 0 as well.
    // Hiding the dot below changes only a cell that the table can hand back now.
    follow->unread = 0;
    if (auto cell = std::dynamic_pointer_cast<XQFollowedGoodsUpdateCell>(table.cellForRowAtIndexPath(path)))
        cell->hideUnreadDot();
    if (path.section == 0 && navigationController())
        navigationController()->pushViewController(XQGoodsDetailFrameViewController::initWithModel(follow->goods), true);
}
