/*
 * Shows the clock-ins of one member as a paged table and opens the tapped one through the router.
 * viewDidLoad sets the title, registers the cell and the request and then asks for the first page;
 * parseResultList wraps the answer's items as shared models, which the table methods read back by
 * row.
 */
#include "Controller/Me/XQPersonalClockInViewController.h"

#include "Model/Routes/ClockInRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "View/ClockIn/XQClockInListCell.h"
#include "api/clockIn/ATClockInMyFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQMemberId.h"
#include "core/ScreenRouter.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQPersonalClockInViewController> XQPersonalClockInViewController::initWithUserInfo(
    const ATUsersModel& userInfo)
{
    return kit::create<XQPersonalClockInViewController>(userInfo);
}

void XQPersonalClockInViewController::registerScreens()
{
    // The lambda captures nothing, so registration needs no instance; it has to run before the
    // route is first used.
    ScreenRouter::shared().registerRoute<XQPersonalClockInRoute>(
        [](const XQPersonalClockInRoute& route) { return initWithUserInfo(route.userInfo); });
}

std::string XQPersonalClockInViewController::cacheFileName()
{
    return "vexor.XQPersonalClockInViewController_" + std::to_string(userInfo_.userId);
}

void XQPersonalClockInViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // Compares an optional with a plain id: when nobody is logged in it is empty, equals no id,
    // and the title becomes "TA的打卡".
    setTitle(loginMemberId() == userInfo_.userId ? "我的打卡" : "TA的打卡");
    tableView()->registerCell(reuseIdentifier, [](const std::string& id) {
        return XQClockInListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, id);
    });
    // Registered before requestFirstPage, which depends on this request class and its member id.
    registerPageationMethodClass<ATClockInMyFacade, ATClockInMyResult>({{"userId", userInfo_.userId}});
    requestFirstPage();
}

std::vector<kit::Object> XQPersonalClockInViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATClockInMyResult>();
    // An answer of another type adds no rows and leaves the last id as it was.
    if (!answer)
        return rows;
    setLastId(answer->data.lastId);
    // Each item gets a shared copy, so the rows do not depend on the answer staying alive.
    for (const auto& item : answer->data.list)
        rows.emplace_back(std::make_shared<ATClockInModel>(item));
    return rows;
}

int64_t XQPersonalClockInViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQPersonalClockInViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return 65.0;
}

std::shared_ptr<kit::TableViewCell> XQPersonalClockInViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                           const kit::IndexPath& path)
{
    // The cast gives null both when no cell came back and when it is of another class; either way
    // a new one is made below, so cell is usable from there on.
    auto cell = std::dynamic_pointer_cast<XQClockInListCell>(table.dequeueReusableCellWithIdentifier(reuseIdentifier));
    if (!cell)
        cell = XQClockInListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, reuseIdentifier);
    const auto& rows = dataSource()->modelArray();
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

void XQPersonalClockInViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Deselecting comes before the checks, so the highlight goes away even if the row opens
    // nothing.
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    // A row that does not hold a clock-in is ignored.
    auto clockIn = rows[static_cast<size_t>(path.row)].as<ATClockInModel>();
    if (!clockIn)
        return;
    XQClockInMainRoute route;
    route.clockInModel = *clockIn;
    // Passes this controller along as the screen the route is opened from.
    ScreenRouter::shared().open(route, this);
}
