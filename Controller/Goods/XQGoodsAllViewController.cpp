/*
 * Draws a list of mixed records by sending each row through a small table that maps its type to a
 * cell class, two identifiers and a function that builds the detail page. parseResultList copies a
 * page's records into rows and passes the page data on to the base class for the goods page.
 * Height, cell and tap handling each look up the kind and ask contentOf for the matching record,
 * so they agree on which rows are empty. Pages are opened from the top view controller, which
 * holds the navigation controller, and not from this tab.
 */
#include "Controller/Goods/XQGoodsAllViewController.h"

#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/LoginRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "View/Goods/XQGAllReplyCell.h"
#include "View/Goods/XQGIdentifyCell.h"
#include "View/Goods/XQGNewsCell.h"
#include "View/Goods/XQGPostsCell.h"
#include "View/Goods/XQGTrendsCell.h"
#include "api/goods/ATGoodsLabelListModel.h"
#include "core/KQUtilHud.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "kit/base/Reflection.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace {
constexpr const char* kGoodsAllEmptyText = "空空如也";

// What differs between the kinds of row: the row class and its reuse identifier, and the page a
// tap opens from the row's record.
struct GoodsAllRowKind {
    const char* identifier;
    // Kept apart from the reuse identifier because it keys the offscreen cells used for measuring,
    // which never go on show in the table.
    const char* heightIdentifier;
    std::shared_ptr<XQGAllBaseCell> (*make)(const std::string& identifier);
    std::shared_ptr<kit::ViewController> (*open)(const ATGoodsLabelListModel& row);
};

// Gives the cell classes one common function signature, so that the table of kinds can hold a
// plain pointer for each; the returned cell is converted to the shared base class.
template <class Cell> std::shared_ptr<XQGAllBaseCell> makeRow(const std::string& identifier)
{
    return Cell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
}

// Opens the same page as replyTaped, which passes true as the second argument.
std::shared_ptr<kit::ViewController> openReview(const ATGoodsLabelListModel& row)
{
    return XQGoodsReplyDetailController::initWithScroeModel(row.score, false);
}

std::shared_ptr<kit::ViewController> openTrend(const ATGoodsLabelListModel& row)
{
    return ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = row.trends});
}

std::shared_ptr<kit::ViewController> openNews(const ATGoodsLabelListModel& row)
{
    return ScreenRouter::shared().make(XQNewsContentRoute{.newsModel = row.news, .newsId = row.news.newsId});
}

std::shared_ptr<kit::ViewController> openPost(const ATGoodsLabelListModel& row)
{
    return ScreenRouter::shared().make(XQPostsDetailRoute{.postsModel = row.posts, .showKeyboard = false});
}

std::shared_ptr<kit::ViewController> openIdentify(const ATGoodsLabelListModel& row)
{
    return ScreenRouter::shared().make(
        XQIdentifyDetailRoute{.identifyModel = row.identify, .identifyId = row.identify.identifyId});
}

// By XQGoodsDetailType: 1 reviews, 2 trends, 3 news, 4 posts, 5 identify requests.
const GoodsAllRowKind* rowKindOf(int32_t type)
{
    // The position is the meaning: type n sits at index n - 1, so type 3 finds the news entry at
    // index 2. A new kind must be added at the end, together with the range check below and a case
    // in contentOf.
    static const GoodsAllRowKind kinds[] = {
        {XQGAllReplyCell::kReuseIdentifier, XQGAllReplyCell::kHeightIdentifier, makeRow<XQGAllReplyCell>, openReview},
        {XQGTrendsCell::kReuseIdentifier, "XQGTrendsCellHeightIdent", makeRow<XQGTrendsCell>, openTrend},
        {XQGNewsCell::kReuseIdentifier, "XQGNewsCellHeightIdent", makeRow<XQGNewsCell>, openNews},
        {XQGPostsCell::kReuseIdentifier, "XQGPostsCellHeightIdent", makeRow<XQGPostsCell>, openPost},
        {XQGIdentifyCell::kReuseIdentifier, "XQGIdentifyCellHeightIdent", makeRow<XQGIdentifyCell>, openIdentify},
    };
    // Type 0 would read index -1 and type 6 would read past the end, so both give null and the
    // callers treat the row as empty.
    if (type < 1 || type > 5)
        return nullptr;
    return &kinds[type - 1];
}
} // namespace

std::shared_ptr<XQGoodsAllViewController> XQGoodsAllViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsAllViewController>(goodsId);
}

void XQGoodsAllViewController::viewDidLoad()
{
    XQGoodsDetailSubViewController::viewDidLoad();
    startList(kGoodsAllEmptyText);
}

std::vector<kit::Object> XQGoodsAllViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    // An answer that pageResult cannot use gives no rows and reports nothing to the goods page.
    auto page = pageResult(result);
    if (!page)
        return rows;
    reportFirstPage(page->data);
    rows.reserve(page->data.list.size());
    for (const auto& row : page->data.list)
        rows.emplace_back(std::make_shared<ATGoodsLabelListModel>(row));
    return rows;
}

kit::Object XQGoodsAllViewController::contentOf(const std::shared_ptr<ATGoodsLabelListModel>& row)
{
    if (!row)
        return {};
    // A record without its id is a missing one.
    switch (row->type) {
    // The shared pointer points at the member but shares ownership of the whole row. The cell can
    // therefore hold the content without a copy, and the row stays alive as long as the content
    // does.
    case 1: return row->score.scoreId ? kit::Object(std::shared_ptr<ATScoreModel>(row, &row->score)) : kit::Object();
    case 2: return row->trends.trendId ? kit::Object(std::shared_ptr<ATTrendModel>(row, &row->trends)) : kit::Object();
    case 3: return row->news.newsId ? kit::Object(std::shared_ptr<ATNewsModel>(row, &row->news)) : kit::Object();
    case 4: return row->posts.postsId ? kit::Object(std::shared_ptr<ATPostsModel>(row, &row->posts)) : kit::Object();
    case 5:
        return row->identify.identifyId ? kit::Object(std::shared_ptr<ATIdentifyModel>(row, &row->identify))
                                        : kit::Object();
    default: return {};
    }
}

int64_t XQGoodsAllViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const size_t count = dataSource()->modelArray().size();
    // The table asks for the count when it reloads, which keeps the empty text in step with the
    // rows.
    updateEmptyView(count);
    return static_cast<int64_t>(count);
}

std::optional<double> XQGoodsAllViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto row = rowModel<ATGoodsLabelListModel>(path.row);
    const kit::Object content = contentOf(row);
    const GoodsAllRowKind* kind = row ? rowKindOf(row->type) : nullptr;
    // The same test as in cellForRowAtIndexPath; if the two differed, a blank cell could take up
    // space or a filled one could get no height.
    if (!kind || content.isNil())
        return 0.0;
    // Reviews are measured with their own content. The other kinds ask a cell that is not filled
    // here, so their height does not depend on the record in this row.
    if (row->type == 1)
        return rowHeightOf<XQGAllReplyCell>(content.as<ATScoreModel>(), kind->heightIdentifier);
    // The reference points into the map, so the cell made on first use is stored there and serves
    // later rows of the same kind.
    auto& prototype = offscreenCells()[kind->heightIdentifier];
    if (!prototype)
        prototype = kind->make(kind->heightIdentifier);
    return std::static_pointer_cast<XQGAllBaseCell>(prototype)->cellHeight();
}

std::shared_ptr<kit::TableViewCell> XQGoodsAllViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                    const kit::IndexPath& path)
{
    auto row = rowModel<ATGoodsLabelListModel>(path.row);
    const kit::Object content = contentOf(row);
    const GoodsAllRowKind* kind = row ? rowKindOf(row->type) : nullptr;
    // The plain cell has an empty identifier and stays out of the kinds' own reuse identifiers, so
    // it is never dequeued as one of their rows.
    if (!kind || content.isNil())
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, std::string());
    auto cell = std::dynamic_pointer_cast<XQGAllBaseCell>(table.dequeueReusableCellWithIdentifier(kind->identifier));
    if (!cell) {
        cell = kind->make(kind->identifier);
        // Set only when a cell is made; a reused cell keeps its delegate. The dynamic cast is
        // needed to get from the view controller base to the delegate interface.
        cell->setDelegate(std::dynamic_pointer_cast<XQGAllBaseCellDelegate>(shared_from_this()));
        if (row->type == 1)
            cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    }
    cell->fillModel(content);
    return cell;
}

void XQGoodsAllViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto row = rowModel<ATGoodsLabelListModel>(path.row);
    const GoodsAllRowKind* kind = row ? rowKindOf(row->type) : nullptr;
    if (!kind || contentOf(row).isNil())
        return;
    // Checked before open runs, so no detail page is built that could not be pushed.
    auto top = topViewController();
    if (!top || !top->navigationController())
        return;
    pushOnTop(kind->open(*row));
}

void XQGoodsAllViewController::enterMyPage(const ATUsersModel& userInfo)
{
    auto top = topViewController();
    if (!top || !top->navigationController())
        return;
    pushOnTop(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = userInfo, .userId = userInfo.userId}));
}

// The row is found from the cell at the moment of the tap, because a reused cell may show another
// row than the one it was made for. Only a review with an id has a reply page, hence the check of
// type and id.
void XQGoodsAllViewController::replyTaped(XQTableViewCell& cell)
{
    auto path = tableView()->indexPathForCell(cell);
    if (!path)
        return; // a row that left the table
    auto row = rowModel<ATGoodsLabelListModel>(path->row);
    if (!row || row->type != 1 || row->score.scoreId == 0)
        return;
    pushOnTop(XQGoodsReplyDetailController::initWithScroeModel(row->score, true));
}

void XQGoodsAllViewController::askGuestToLogin()
{
    // The navigation controller presents the login screen if there is one, otherwise the top
    // controller does; with neither, nothing happens.
    auto top = topViewController();
    auto host = top && top->navigationController() ? std::static_pointer_cast<kit::ViewController>(top->navigationController())
                                                   : top;
    if (!host)
        return;
    KQUtil::presentControlelr(ScreenRouter::shared().make(XQLoginRoute{}), host);
}
