/*
 * Shows one clock-in leaderboard as a two-section grouped table: the viewer's own row first, then
 * the paged ranking. The base class pages through the registered request and hands each answer to
 * parseResultList, which stores the viewer's row in myRank_ and returns the rest as rows for the
 * base class's data source. The table callbacks read just those two places, so header heights, row
 * counts, cell filling and taps all depend on whether myRank_ is set. Cells are dequeued blank and
 * filled shortly before display.
 */
#include "Controller/ClockIn/XQClockInRankViewController.h"

#include "Model/Routes/MeRoutes.h"
#include "View/ClockIn/XQClockInUserRankCell.h"
#include "api/clockIn/ATClockInTopFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUser.h"
#include "core/KQUserManager.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/Reflection.h"
#include "kit/ui/NavigationController.h"

namespace {
constexpr double kOwnRowGap = 20;
constexpr double kGroupedDefaultHeader = 35;
} // namespace

std::shared_ptr<XQClockInRankViewController> XQClockInRankViewController::initWithClockInId(int64_t clockInId,
                                                                                            int64_t type)
{
    return kit::create<XQClockInRankViewController>(clockInId, type);
}

// The table style is set here, ahead of viewDidLoad, because the header heights below are worked
// out for a grouped list.
XQClockInRankViewController::XQClockInRankViewController(int64_t clockInId, int64_t type)
    : clockInId_(clockInId), type_(type)
{
    setTableViewStyle(kit::TableViewStyle::grouped);
}

std::string XQClockInRankViewController::cacheFileName()
{
    // The followed members' board is the viewer's own, so each member keeps their own first pages.
    auto user = KQUserManager::sharedInstance().loginUser();
    // "0" takes the place of the user id when nobody is logged in. Clock-in 12, type 1, user 345
    // gives "XQClockInRankViewController_12_1_345"; logged out it ends in "_12_1_0".
    const std::string member = user && !user->userId.empty() ? user->userId : "0";
    return "XQClockInRankViewController_" + std::to_string(clockInId_) + "_" + std::to_string(type_) + "_" + member;
}

void XQClockInRankViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // Both ids go with the page requests. The result class named here must stay the one
    // parseResultList casts to, or each page would come out empty.
    registerPageationMethodClass<ATClockInTopFacade, ATClockInTopResult>({{"clockInId", clockInId_}, {"type", type_}});
    requestFirstPage();
    tableView()->registerCell(kRankCellIdent, [](const std::string& ident) {
        return XQClockInUserRankCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

std::vector<kit::Object> XQClockInRankViewController::parseResultList(const kit::Object& result)
{
    auto answer = result.as<ATClockInTopResult>();
    // An answer that is not of the registered result type adds no rows and leaves the own row and
    // the last id as they were.
    if (!answer)
        return {};
    const auto& data = answer->data;
    // Only page 1 decides about the own row; later pages leave it alone. A refreshed first page
    // whose user id is below 1 clears it, so a stale rank does not stay on screen.
    if (currentPage() == 1) {
        if (data.my.userInfo.userId >= 1)
            myRank_ = data.my;
        else
            myRank_.reset();
    }
    setLastId(data.lastId);
    std::vector<kit::Object> rows;
    rows.reserve(data.list.size());
    // Each entry is copied into a shared object of its own, the type rowAt casts back to.
    for (const auto& entry : data.list)
        rows.emplace_back(std::make_shared<ATClockInUsersModel>(entry));
    return rows;
}

std::shared_ptr<ATClockInUsersModel> XQClockInRankViewController::rowAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    // The sign is tested before the cast to size_t, since a negative row would turn into a huge
    // index. Callers get null for a row outside the loaded list.
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATClockInUsersModel>();
}

int64_t XQClockInRankViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

std::optional<double> XQClockInRankViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    // A grouped list gives its first section the platform's default header for no height of its
    // own; the lists' top inset of -35 takes it away again.
    if (section == 0)
        return kGroupedDefaultHeader;
    // The gap belongs to the ranking's header, so it appears only when there is an own row to
    // separate from it.
    return myRank_ ? kOwnRowGap : 0;
}

// Uses the same condition as the height of 20 above: a view exists exactly when section 1 has a
// gap to paint.
std::shared_ptr<kit::View> XQClockInRankViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section != 1 || !myRank_)
        return nullptr;
    auto gap = kit::View::create();
    gap->setBackgroundColor(XQTheme::background);
    return gap;
}

std::optional<double> XQClockInRankViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    // A sliver this thin keeps the footers from adding visible space between the sections.
    return 0.01;
}

int64_t XQClockInRankViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    // Section 0 stays in the table even without an own row; it just has no rows, so the ranking is
    // section 1 in both cases.
    if (section == 0)
        return myRank_ ? 1 : 0;
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQClockInRankViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQClockInUserRankCell::kRowHeight;
}

std::shared_ptr<kit::TableViewCell> XQClockInRankViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                       const kit::IndexPath& path)
{
    // Relies on the registration in viewDidLoad under the same identifier. The model is put in by
    // willDisplayCell.
    return table.dequeueReusableCellWithIdentifier(kRankCellIdent, path);
}

void XQClockInRankViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath& path)
{
    auto rank = dynamic_cast<XQClockInUserRankCell*>(&cell);
    if (!rank)
        return;
    // Both sections share one reuse identifier, so the name flag is set in both branches; without
    // the false call, a cell last used for the viewer could keep the viewer's label on someone
    // else's row.
    if (path.section == 0 && myRank_) {
        rank->fillModel(*myRank_);
        rank->changeUsername(true);
    } else if (path.section == 1) {
        if (auto record = rowAt(path.row)) {
            rank->fillModel(*record);
            rank->changeUsername(false);
        }
    }
}

void XQClockInRankViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    std::optional<ATUsersModel> member;
    // The user info is copied out of whichever section was tapped. A row no longer in the list
    // leaves the member empty, and the tap then ends with the deselection.
    if (path.section == 0 && myRank_)
        member = myRank_->userInfo;
    else if (path.section == 1)
        if (auto record = rowAt(path.row))
            member = record->userInfo;
    auto owner = topViewController();
    auto navigation = owner ? owner->navigationController() : nullptr;
    // User id 0 counts as no member, and without a navigation controller there is nothing to push
    // onto.
    if (!member || member->userId == 0 || !navigation)
        return;
    if (auto page = ScreenRouter::shared().make(XQMyPageRoute{.userInfo = *member}))
        navigation->pushViewController(page, true);
}
