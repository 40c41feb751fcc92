/*
 * Shows a single page of news articles in a table. viewDidLoad registers the request type and asks
 * for the first page; the base class hands the answer to parseResultList, whose rows end up in the
 * data source that the table callbacks read. Rows are shared article records, which lets a
 * measured height stay with its article. Selecting a row opens the article through the screen
 * router.
 */
#include "Controller/Identify/XQIdentifyCheatsController.h"

#include "Model/Routes/IdentifyRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "View/News/XQNewsTableViewCell.h"
#include "api/news/ATNewsCheatsFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQIdentifyCheatsController> XQIdentifyCheatsController::init()
{
    return kit::create<XQIdentifyCheatsController>();
}

void XQIdentifyCheatsController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQIdentifyCheatsRoute>([](const XQIdentifyCheatsRoute&) { return init(); });
}

void XQIdentifyCheatsController::viewDidLoad()
{
    setNavgationBarStyle(XQBarStyle::light);
    XQTableViewController::viewDidLoad();
    setTitle("鉴定秘籍");
    // Must come before requestFirstPage, since it tells the base which request to send and which
    // result type to expect. The empty object means no extra parameters.
    registerPageationMethodClass<ATNewsCheatsFacade, ATNewsCheatsResult>(kit::Json::object());
    requestFirstPage();
}

// An answer of another type yields no rows. Articles are copied into shared records, so they
// outlive the result object.
std::vector<kit::Object> XQIdentifyCheatsController::parseResultList(const kit::Object& result)
{
    auto page = result.as<ATNewsCheatsResult>();
    if (!page)
        return {};
    // The answer names no cursor: the list is one page.
    setLastId("");
    std::vector<kit::Object> rows;
    for (const auto& row : page->data.newsList)
        rows.emplace_back(std::make_shared<ATNewsModel>(row.news));
    return rows;
}

// Collects the rows that really hold an article and skips entries of another type.
std::vector<std::shared_ptr<ATNewsModel>> XQIdentifyCheatsController::rows()
{
    std::vector<std::shared_ptr<ATNewsModel>> out;
    for (const auto& row : dataSource()->modelArray())
        if (auto news = row.as<ATNewsModel>())
            out.push_back(news);
    return out;
}

int64_t XQIdentifyCheatsController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQIdentifyCheatsController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                      const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<XQNewsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = XQNewsTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kReuseIdentifier);
    const auto& list = dataSource()->modelArray();
    // An index outside the list leaves the cell unfilled instead of reading past the end.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < list.size())
        if (auto news = list[static_cast<size_t>(indexPath.row)].as<ATNewsModel>())
            cell->fillNews(*news);
    return cell;
}

// Falls back to 80 points when the index is out of range or the row holds no article.
std::optional<double> XQIdentifyCheatsController::heightForRowAtIndexPath(kit::TableView& tableView,
                                                                          const kit::IndexPath& indexPath)
{
    const auto& list = dataSource()->modelArray();
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size())
        return 80.0;
    auto news = list[static_cast<size_t>(indexPath.row)].as<ATNewsModel>();
    if (!news)
        return 80.0;
    // Measured once per article and kept in its record.
    if (news->height == 0)
        news->height = XQNewsTableViewCell::rowHeight(*news, tableView.bounds().size.width > 0
                                                                 ? tableView.bounds().size.width
                                                                 : kit::Screen::mainScreen().bounds().size.width);
    return news->height;
}

void XQIdentifyCheatsController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto all = rows();
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= all.size())
        return;
    const auto& news = all[static_cast<size_t>(indexPath.row)];
    auto article = ScreenRouter::shared().make(XQNewsContentRoute{.newsModel = *news});
    // Nothing is pushed when the router makes no screen or there is no navigation controller.
    if (auto navigation = navigationController(); navigation && article)
        navigation->pushViewController(article, true);
}
