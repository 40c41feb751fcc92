/*
 * Turns the server's answers for one goods item into table rows and opens the page behind a tapped
 * row. Each parseResultList copies the one list its tab shows into shared row objects, and the
 * table callbacks read the rows back from dataSource()->modelArray(). The news, topic and identify
 * tabs share the callbacks of XQGoodsOneKindTab and supply the list, the destination and, for
 * news, the cell and height. The trends tab packs three items into a row, so its taps come from
 * the cell's delegate call instead of from row selection.
 */
#include "Controller/Goods/XQGoodsFamilyTabs.h"

#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "View/Goods/XQGoodsDetailCell.h"
#include "View/News/XQNewsGoodsCell.h"
#include "kit/ui/Screen.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/base/Reflection.h"

namespace {
// Topic and identify rows share this identifier because both are drawn by XQGoodsDetailCell.
constexpr const char* kGoodsTopicIdentifier = "XQTopicGoodsIdent";

// Each item is copied into an object of its own with the list's element type T. The destination()
// and height methods cast rows back to a fixed model type, so T has to match that type or the row
// counts as one of another kind.
template <class T> std::vector<kit::Object> goodsTabRowsOf(const std::vector<T>& list)
{
    std::vector<kit::Object> rows;
    rows.reserve(list.size());
    for (const auto& item : list)
        rows.emplace_back(std::make_shared<T>(item));
    return rows;
}
} // namespace

// --- News, topic and identify -------------------------------------------------------------------

void XQGoodsOneKindTab::viewDidLoad()
{
    XQGoodsDetailSubViewController::viewDidLoad();
    startList(kGoodsFamilyEmptyText);
}

// The empty notice is updated here with the same count the table receives, so the two agree each
// time the table asks.
int64_t XQGoodsOneKindTab::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const size_t count = dataSource()->modelArray().size();
    updateEmptyView(count);
    return static_cast<int64_t>(count);
}

std::shared_ptr<kit::TableViewCell> XQGoodsOneKindTab::cellForRowAtIndexPath(kit::TableView& table,
                                                                             const kit::IndexPath& path)
{
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another class; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<XQGoodsDetailCell>(table.dequeueReusableCellWithIdentifier(kGoodsTopicIdentifier));
    if (!cell)
        cell = XQGoodsDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kGoodsTopicIdentifier);
    const auto& rows = dataSource()->modelArray();
    // A path outside the rows still gets a cell, because the table has to be handed one; the check
    // only guards the index into the vector.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

// The row is ignored here since these cells have one height; the news tab overrides this to
// measure each row.
double XQGoodsOneKindTab::rowHeight(const kit::Object&)
{
    return XQGoodsDetailCell::kCellHeight;
}

std::optional<double> XQGoodsOneKindTab::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    return rowHeight(rows[static_cast<size_t>(path.row)]);
}

// The row is deselected before any check, so the highlight goes away even when nothing opens.
void XQGoodsOneKindTab::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto screen = destination(rows[static_cast<size_t>(path.row)]);
    // A row of another kind has no destination and leaves no trace: the event is recorded only for
    // a tap that has a page to show.
    if (!screen)
        return;
    XQAnalytics::recordEventValue("goodsModule", cellEvent());
    pushOnTop(screen);
}

std::shared_ptr<XQGoodsNewsViewController> XQGoodsNewsViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsNewsViewController>(goodsId);
}

// An answer that pageResult cannot read gives an empty list, the same as a page without news.
std::vector<kit::Object> XQGoodsNewsViewController::parseResultList(const kit::Object& result)
{
    auto page = pageResult(result);
    return page ? goodsTabRowsOf(page->data.newsList) : std::vector<kit::Object>{};
}

double XQGoodsNewsViewController::rowHeight(const kit::Object& row)
{
    auto news = row.as<ATNewsModel>();
    if (!news)
        return 0;
    // A height of 0 means not measured yet. The result is stored in the row's own model, so a row
    // measured at 96 pt returns 96 on later calls without being laid out again.
    if (news->height == 0)
        news->height = static_cast<float>(
            XQNewsTableViewCell::rowHeight(*news, kit::Screen::mainScreen().bounds().size.width));
    return news->height;
}

// News needs its own cell class, hence its own identifier: cells dequeued under it are never the
// XQGoodsDetailCell of the other tabs.
std::shared_ptr<kit::TableViewCell> XQGoodsNewsViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                     const kit::IndexPath& path)
{
    constexpr const char* kNewsIdentifier = "XQNewsCellGoodsIdent";
    auto cell = std::dynamic_pointer_cast<XQNewsGoodsCell>(table.dequeueReusableCellWithIdentifier(kNewsIdentifier));
    if (!cell)
        cell = XQNewsGoodsCell::initWithGoodsReuseId(kNewsIdentifier);
    const auto& rows = dataSource()->modelArray();
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::shared_ptr<kit::ViewController> XQGoodsNewsViewController::destination(const kit::Object& row)
{
    auto news = row.as<ATNewsModel>();
    if (!news)
        return nullptr;
    return ScreenRouter::shared().make(XQNewsContentRoute{.newsModel = *news, .newsId = news->newsId});
}

std::shared_ptr<XQGoodsTopicViewController> XQGoodsTopicViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsTopicViewController>(goodsId);
}

// The elements of postsList become the rows that destination() below casts to ATPostsModel.
std::vector<kit::Object> XQGoodsTopicViewController::parseResultList(const kit::Object& result)
{
    auto page = pageResult(result);
    return page ? goodsTabRowsOf(page->data.postsList) : std::vector<kit::Object>{};
}

std::shared_ptr<kit::ViewController> XQGoodsTopicViewController::destination(const kit::Object& row)
{
    auto post = row.as<ATPostsModel>();
    if (!post)
        return nullptr;
    return ScreenRouter::shared().make(XQPostsDetailRoute{.postsModel = *post, .showKeyboard = false});
}

std::shared_ptr<XQGoodsIdentifyViewController> XQGoodsIdentifyViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsIdentifyViewController>(goodsId);
}

std::vector<kit::Object> XQGoodsIdentifyViewController::parseResultList(const kit::Object& result)
{
    auto page = pageResult(result);
    return page ? goodsTabRowsOf(page->data.identifyList) : std::vector<kit::Object>{};
}

// The route carries a copy of the model together with its id, both taken from the same row.
std::shared_ptr<kit::ViewController> XQGoodsIdentifyViewController::destination(const kit::Object& row)
{
    auto identify = row.as<ATIdentifyModel>();
    if (!identify)
        return nullptr;
    return ScreenRouter::shared().make(
        XQIdentifyDetailRoute{.identifyModel = *identify, .identifyId = identify->identifyId});
}

// --- Trends -------------------------------------------------------------------------------------

std::shared_ptr<XQGoodsTrendsViewController> XQGoodsTrendsViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsTrendsViewController>(goodsId);
}

void XQGoodsTrendsViewController::viewDidLoad()
{
    XQGoodsDetailSubViewController::viewDidLoad();
    startList(kGoodsFamilyEmptyText);
    auto table = tableView();
    // The inset leaves room for the header plus a 10 pt gap. The offset must be the negative of
    // the same sum: with a header of 200 pt the inset is 210 and the offset -210, which puts the
    // first row just below the gap. Change both together.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table),
                   kit::EdgeInsets{kGoodsDetailHeaderHeight + 10, 0, 0, 0});
    table->setContentOffset({0, -(kGoodsDetailHeaderHeight + 10)});
}

std::vector<kit::Object> XQGoodsTrendsViewController::parseResultList(const kit::Object& result)
{
    auto page = pageResult(result);
    if (!page)
        return {};
    // Passes on the answer's goods data before the rows are built; an unreadable answer has
    // returned by then and reports nothing.
    reportFirstPage(page->data);
    return goodsTabRowsOf(page->data.trendList);
}

// The empty notice gets the number of trends, while the table gets the number of rows, rounded up:
// 7 trends give (7 + 2) / 3 = 3 rows, 3 give 1 and 0 give 0.
int64_t XQGoodsTrendsViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const size_t count = dataSource()->modelArray().size();
    updateEmptyView(count);
    return static_cast<int64_t>((count + 2) / 3);
}

std::shared_ptr<kit::TableViewCell> XQGoodsTrendsViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                       const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQTrendsNewestListCell>(
        table.dequeueReusableCellWithIdentifier(XQTrendsNewestListCell::kReuseIdentifier));
    if (!cell) {
        cell = XQTrendsNewestListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                     XQTrendsNewestListCell::kReuseIdentifier);
        // Set once at creation, because a reused cell keeps both settings; only the trends change
        // from row to row.
        cell->setShowImageNum(true);
        cell->setDelegate(std::dynamic_pointer_cast<XQTrendsNewsListCellDelegate>(shared_from_this()));
    }
    // Row 2 covers the indexes 6, 7 and 8. With 7 trends only index 6 exists, so the other two
    // slots stay empty.
    const int64_t first = path.row * 3;
    auto slot = [&](int64_t index) -> std::optional<ATTrendCoterieModel> {
        auto trend = rowModel<ATTrendModel>(index);
        if (!trend)
            return std::nullopt; // a missing or wrong-kind entry leaves its slot empty
        ATTrendCoterieModel wrapper;
        wrapper.type = 0;
        wrapper.trends = *trend;
        return wrapper;
    };
    // The index of the first trend goes along with the three slots, so the cell is told where its
    // row starts in the whole list.
    cell->fillModel(slot(first), slot(first + 1), slot(first + 2), first);
    return cell;
}

std::optional<double> XQGoodsTrendsViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQTrendsNewestListCell::cellHeight();
}

// A row holds up to three trends, so the row's path alone could not tell which one was tapped; the
// cell hands over the model instead.
void XQGoodsTrendsViewController::showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model)
{
    XQAnalytics::recordEventValue("goodsModule", "trendsCell");
    pushOnTop(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = model.trends}));
}
