/*
 * Shows the check-in records of one clock-in as trend rows and opens other screens from taps on
 * them. On load it registers the row cell and the paged request, then asks for the first page;
 * after that the table callbacks turn a row index into a record through rowAt. The rows report
 * taps back to this controller as their delegate, and most of these taps become a route that
 * ScreenRouter turns into a screen for push. A row's measured height is kept in the record itself,
 * so the height query and the record share that state.
 */
#include "Controller/ClockIn/XQClockInQuickViewController.h"

#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "api/clockIn/ATClockInFasterListFacade.h"
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTagModel.h"
#include "core/RZAutoCodingWarp.h"
#include "core/KQUtilLayout.h"
#include "core/ScreenRouter.h"
#include "core/XQCommonService.h"
#include "core/XQTheme.h"
#include "kit/base/Reflection.h"
#include "kit/ui/NavigationController.h"

namespace {
constexpr const char* kHeightCellIdent = "XQThrendsCellForHeight";
} // namespace

std::shared_ptr<XQClockInQuickViewController> XQClockInQuickViewController::initWithClockId(int64_t clockInId)
{
    return kit::create<XQClockInQuickViewController>(clockInId);
}

std::string XQClockInQuickViewController::cacheFileName()
{
    // One record per clock-in: the records of another clock-in never show here.
    return "XQClockInQuickViewController_" + std::to_string(clockInId_);
}

void XQClockInQuickViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("打卡记录");
    tableView()->registerCell(kCellIdent, [](const std::string& ident) {
        return XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident, 0);
    });
    // Comes before requestFirstPage so that the first request already has its facade, result type
    // and id. The id is read at this point, so a later setClockInId does not reach this
    // registration.
    registerPageationMethodClass<ATClockInFasterListFacade, ATClockInFasterListResult>({{"clockInId", clockInId_}});
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
    requestFirstPage();
}

// Gives null for a negative or too large index, so callers test the result instead of the range:
// with 3 records, rows 0 to 2 are valid and 3 gives null. The size is cast to a signed type to
// keep the comparison with row signed.
std::shared_ptr<ATTrendCoterieModel> XQClockInQuickViewController::rowAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATTrendCoterieModel>();
}

std::optional<double> XQClockInQuickViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto row = rowAt(path.row);
    if (!row)
        return 0;
    // A height of 0 marks a record as not yet measured. Resetting it to 0 is therefore the way to
    // have a record measured again after its content changes.
    if (row->trends.height == 0) {
        // One off-screen row measures each record once; the row lays itself out by frames and
        // tells its height.
        auto& measuring = offscreenCells()[kHeightCellIdent];
        // The reference points into offscreenCells(), so the assignment below keeps the new cell
        // there for the next record to reuse.
        if (!measuring)
            measuring = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kHeightCellIdent, 0);
        auto cell = std::static_pointer_cast<XQThrendsCell>(measuring);
        // The cell must be filled before cellHeight() is read, since the height comes from the
        // layout of this record.
        cell->fillModelForHeightInList(row);
        row->trends.height = cell->cellHeight();
    }
    return row->trends.height;
}

std::shared_ptr<kit::TableViewCell> XQClockInQuickViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                        const kit::IndexPath& path)
{
    auto cell = std::static_pointer_cast<XQThrendsCell>(table.dequeueReusableCellWithIdentifier(kCellIdent, path));
    // Two casts are needed: the first goes down to this class, the second up to the delegate
    // interface, which the base type behind shared_from_this() does not know.
    cell->setDelegate(std::static_pointer_cast<XQThrendsCellDelegate>(
        std::static_pointer_cast<XQClockInQuickViewController>(shared_from_this())));
    if (auto row = rowAt(path.row))
        cell->fillModelInList(row);
    return cell;
}

// Does nothing when there is no screen or no navigation controller, so callers can pass on the
// router's result unchecked.
void XQClockInQuickViewController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

void XQClockInQuickViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    if (auto row = rowAt(path.row))
        push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = row->trends}));
}

void XQClockInQuickViewController::fav(const std::shared_ptr<ATTrendModel>& trend)
{
    if (trend)
        XQCommonService::sharedInstance().fav(*trend, view());
}

void XQClockInQuickViewController::enterMyPage(const ATUsersModel& user)
{
    push(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = user}));
}

void XQClockInQuickViewController::enterTagsPage(const ATTagModel& tag)
{
    // Only a tag with neither id nor name is dropped; one with tagId 0 and a name still opens its
    // list.
    if (tag.tagId == 0 && tag.tagName.empty())
        return;
    push(ScreenRouter::shared().make(XQTagImageListRoute{.tagId = tag.tagId, .tagName = tag.tagName, .userId = 0}));
}

void XQClockInQuickViewController::showKeyboard(const std::shared_ptr<ATTrendModel>& trend)
{
    if (trend)
        push(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = *trend, .showKeyboard = true}));
}

void XQClockInQuickViewController::enterGoodsDetail(const ATGoodsModel& goods)
{
    push(ScreenRouter::shared().make(XQGoodsDetailRoute{.model = goods}));
}
