/*
 * Shows a paged table of clock-ins and pushes the main page for a tapped row. The base
 * controller's data source holds the loaded models, and both cell filling and taps index that
 * array by row, so each checks the range first.
 */
#include "Controller/ClockIn/XQClockInListViewController.h"

#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "View/ClockIn/XQClockInListCell.h"
#include "api/clockIn/ATClockInListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/NavigationController.h"

std::shared_ptr<XQClockInListViewController> XQClockInListViewController::init()
{
    return kit::create<XQClockInListViewController>();
}

void XQClockInListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("全部版块");
    // The page source and the cell class are both registered before the first request, so arriving
    // rows can be decoded and drawn.
    registerPageationMethodClass<ATClockInListFacade, ATClockInListResult>(kit::Json::object());
    tableView()->registerCell(kReuseIdentifier, [](const std::string& ident) {
        return XQClockInListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
    requestFirstPage();
}

std::shared_ptr<kit::TableViewCell> XQClockInListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                       const kit::IndexPath& path)
{
    // The cast is unchecked; it holds because viewDidLoad registers XQClockInListCell under this
    // identifier. Change both together.
    auto cell = std::static_pointer_cast<XQClockInListCell>(
        table.dequeueReusableCellWithIdentifier(kReuseIdentifier, path));
    const auto& rows = dataSource()->modelArray();
    // With 20 models, rows 0 to 19 are filled; row 20 still returns a cell, but without a
    // fillModel call.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> XQClockInListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQClockInListCell::kRowHeight;
}

void XQClockInListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Comes before the checks, so the highlight clears even when the tap opens nothing.
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    // The result is tested before use: an entry that yields no ATClockInModel is ignored, as is a
    // tap without a navigation controller.
    auto record = rows[static_cast<size_t>(path.row)].as<ATClockInModel>();
    auto navigation = navigationController();
    if (record && navigation)
        navigation->pushViewController(XQClockInMainViewController::initWithClockInModel(*record), true);
}
