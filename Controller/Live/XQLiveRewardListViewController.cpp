/*
 * Shows one reward ranking of a room as a paged table and opens a member's page on a tap. The room
 * id and the rank type together select both the cached page and the request. Parsed entries go
 * into dataSource(), and rowAt reads them back for filling and taps. The row index alone decides
 * between medal and plain cell, so height, dequeue and fill have to use the same limit.
 */
#include "Controller/Live/XQLiveRewardListViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "View/Live/XQLiveRewardListCell.h"
#include "View/Live/XQLiveRewardListMedalCell.h"
#include "api/room/ATRoomRewardTopFacade.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/Reflection.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQLiveRewardListViewController> XQLiveRewardListViewController::initWithRoom(const ATRoomModel& room,
                                                                                              int64_t type)
{
    return kit::create<XQLiveRewardListViewController>(room, type);
}

XQLiveRewardListViewController::XQLiveRewardListViewController(ATRoomModel room, int64_t type)
    : roomModel_(std::move(room)), rankType_(type)
{
    setTableViewStyle(kit::TableViewStyle::plain);
}

std::string XQLiveRewardListViewController::cacheFileName()
{
    // Room 12 with type 1 gives a name ending in "_12_1", so the two rankings of a room do not
    // overwrite each other's cached page.
    return "XQLiveRewardListViewController_" + std::to_string(roomModel_.roomId) + "_" + std::to_string(rankType_);
}

void XQLiveRewardListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    // Both cell kinds are registered before the first request, so either identifier can be
    // dequeued once rows arrive.
    tableView()->registerCell(medalCellIdent, [](const std::string& ident) {
        return XQLiveRewardListMedalCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    tableView()->registerCell(commonCellIdent, [](const std::string& ident) {
        return XQLiveRewardListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    // The 44 equals the height of the ranking screen's title bar. That screen later passes the
    // same sum, navigation bar plus title bar, when it moves the lists down.
    setBottomInsetOnly(XQTheme::navigationBarHeight + 44);
    // The type and room id go with the page requests, so they are registered before the first one
    // is made.
    registerPageationMethodClass<ATRoomRewardTopFacade, ATRoomRewardTopResult>(
        {{"type", rankType_}, {"roomId", roomModel_.roomId}});
    requestFirstPage();
}

void XQLiveRewardListViewController::setBottomInsetOnly(double bottom)
{
    auto table = tableView();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table), kit::EdgeInsets{0, 0, bottom, 0});
    // The list starts at its first row, and the pull-to-refresh control knows of no top inset.
    table->setContentOffset({0, 0});
    updateHeaderTopInset(0);
}

std::vector<kit::Object> XQLiveRewardListViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATRoomRewardTopResult>();
    // An answer without a readable page adds nothing and keeps the cursor.
    if (!answer)
        return {};
    // The cursor moves on even when the page holds no entries.
    setLastId(answer->data.lastId);
    std::vector<kit::Object> rows;
    rows.reserve(answer->data.list.size());
    // Entries are copied into shared models, so the rows outlive the answer they came from.
    for (const auto& entry : answer->data.list)
        rows.emplace_back(std::make_shared<ATRewardTopModel>(entry));
    return rows;
}

std::shared_ptr<ATRewardTopModel> XQLiveRewardListViewController::rowAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    // Null for a negative index or one past the end, for instance row 3 of a list with 3 entries.
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATRewardTopModel>();
}

int64_t XQLiveRewardListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQLiveRewardListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                              const kit::IndexPath& indexPath)
{
    // Rows 0, 1 and 2 get the medal height, row 3 and later the plain one. The fixed heights need
    // no model, so this works without consulting rowAt.
    return indexPath.row < kMedalRows ? XQLiveRewardListMedalCell::kRowHeight : XQLiveRewardListCell::kRowHeight;
}

std::shared_ptr<kit::TableViewCell> XQLiveRewardListViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                          const kit::IndexPath& indexPath)
{
    // Must make the same choice as heightForRowAtIndexPath and willDisplayCell: with another cell
    // kind the cast there fails and the cell stays unfilled.
    return tableView.dequeueReusableCellWithIdentifier(indexPath.row < kMedalRows ? medalCellIdent : commonCellIdent,
                                                       indexPath);
}

void XQLiveRewardListViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                     const kit::IndexPath& indexPath)
{
    auto row = rowAt(indexPath.row);
    if (!row)
        return;
    if (indexPath.row < kMedalRows) {
        if (auto medal = dynamic_cast<XQLiveRewardListMedalCell*>(&cell))
            medal->fillModel(*row);
    } else if (auto plain = dynamic_cast<XQLiveRewardListCell*>(&cell)) {
        plain->fillModel(*row);
    }
}

void XQLiveRewardListViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    // Done ahead of the checks, so the highlight goes away even when no page can be opened.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 0)
        return;
    auto row = rowAt(indexPath.row);
    // The list lies inside another screen, so the page is pushed on the navigation controller of
    // the screen set through setTopViewController. Without an owner or its navigation controller
    // the tap ends here.
    auto owner = topViewController();
    auto navigation = owner ? owner->navigationController() : nullptr;
    if (!row || !navigation)
        return;
    // The router may give no page for the route; then nothing is pushed.
    if (auto page = ScreenRouter::shared().make(XQMyPageRoute{.userInfo = row->userInfo}))
        navigation->pushViewController(page, true);
}
