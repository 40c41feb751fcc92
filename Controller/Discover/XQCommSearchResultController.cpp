/*
 * Runs one list of search results whose behaviour turns on a single type value: the endpoint, row
 * model, row height, cell class and tap target are each picked by a switch on currentSearchType_.
 * setCurrentSearchType() registers the endpoint and request() sends a text to it; the answer
 * passes through parseResultList() into the data source's modelArray(), which the table methods
 * read. pending_ ties request(), parseResultList() and requestFinished() together, so a text given
 * during a running request goes out afterwards. A new type needs a case in each switch, with the
 * same result class in registerFacade() and parseResultList().
 */
#include "Controller/Discover/XQCommSearchResultController.h"

#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/GoodsRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "View/Goods/XQGoodsListCell.h"
#include "View/Base/XQFansListCell.h"
#include "View/News/XQNewsTableViewCell.h"
#include "api/forum/ATForumSearchFacade.h"
#include "api/forum/ATForumsSearchModel.h"
#include "api/goods/ATGoodsSearchFacade.h"
#include "api/goods/ATGoodsSearchModel.h"
#include "api/news/ATNewsSearchFacade.h"
#include "api/news/ATNewsSearchModel.h"
#include "api/search/ATSearchIndexFacade.h"
#include "api/search/ATSearchUsersModel.h"
#include "api/users/ATUsersStatusModel.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {

constexpr double kUserRowHeight = 65;

// Each type has its own identifier, so a cell dequeued after a change of type is not one that was
// built for another kind of row.
const char* reuseIdentifierOf(XQCommSearchType type)
{
    switch (type) {
    case XQCommSearchType::Users: return "XQFansListCellSearch";
    case XQCommSearchType::Goods: return "XQGoodsListCellForSearch";
    case XQCommSearchType::Topic: return "XQTopoicCellForSearch";
    case XQCommSearchType::News: return "XQNewsCellForSearch";
    }
    return "";
}

// Copies each item of the answer into a model of its own, which lets a row keep its measured
// height. A result that is not a Result gives an empty list instead of an error.
template <class Model, class Result> std::vector<kit::Object> rowsOf(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    if (auto answer = result.as<Result>())
        for (const auto& item : answer->data.list)
            rows.emplace_back(std::make_shared<Model>(item));
    return rows;
}

double searchScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

std::shared_ptr<XQCommSearchResultController> XQCommSearchResultController::init()
{
    return kit::create<XQCommSearchResultController>();
}

// The empty view is created in the initializer list because setCurrentSearchType() uses it at
// once. No text is set yet, so that call registers the endpoint and sends nothing.
XQCommSearchResultController::XQCommSearchResultController() : emptyView_(XQSearchEmptyView::initWithFrame({}))
{
    setCurrentSearchType(XQCommSearchType::Users);
}

// Used both when the type changes and when a text is sent, so the two paths name the parameter
// alike.
const char* XQCommSearchResultController::textParameter(XQCommSearchType type)
{
    return type == XQCommSearchType::Goods ? "title" : "keyword";
}

const char* XQCommSearchResultController::emptyText(XQCommSearchType type)
{
    switch (type) {
    case XQCommSearchType::Users: return "暂时没有这个用户哦~";
    case XQCommSearchType::Goods: return "暂时没有这个物品哦~";
    case XQCommSearchType::Topic: return "暂时没有这个话题哦~";
    case XQCommSearchType::News: return "没有搜到相关资讯~";
    }
    return "";
}

void XQCommSearchResultController::viewDidLoad()
{
    // These settings go in before the base viewDidLoad(), so they are in place for whatever it
    // sets up from them.
    setDonotCache(true);
    setDonotAddRefresh(true);
    setNavgationBarStyle(XQBarStyle::untouched);
    XQTableViewController::viewDidLoad();
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()), kit::EdgeInsets{0, 0, 108, 0});
    tableView()->setContentOffset({0, 0});
    // The empty view lies inside the table and takes its bounds; the flexible width and height
    // keep it covering the table when that is resized.
    emptyView_->setFrame(tableView()->bounds());
    emptyView_->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    // Stays hidden until numberOfRowsInSection() decides otherwise, so no "nothing found" text
    // shows before a search.
    emptyView_->setHidden(true);
    // The delegate is weak because the controller owns the empty view, and a strong pointer back
    // would keep both alive. shared_from_this() needs an existing shared owner, so this cannot
    // move to the constructor.
    emptyView_->setDelegate(std::weak_ptr<XQSearchEmptyViewDelegate>(
        std::dynamic_pointer_cast<XQCommSearchResultController>(shared_from_this())));
    tableView()->addSubview(emptyView_);
}

// Binds the paged request to the endpoint and result class of the current type. parseResultList()
// must ask for the same result class, or rowsOf() finds no match and the list stays empty.
void XQCommSearchResultController::registerFacade(const kit::Json& params)
{
    switch (currentSearchType_) {
    case XQCommSearchType::Users:
        registerPageationMethodClass<ATSearchIndexFacade, ATSearchIndexResult>(params);
        break;
    case XQCommSearchType::Goods:
        registerPageationMethodClass<ATGoodsSearchFacade, ATGoodsSearchResult>(params);
        break;
    case XQCommSearchType::Topic:
        registerPageationMethodClass<ATForumSearchFacade, ATForumSearchResult>(params);
        break;
    case XQCommSearchType::News:
        registerPageationMethodClass<ATNewsSearchFacade, ATNewsSearchResult>(params);
        break;
    }
}

// Switches the list to another type: the empty view is adapted, the old rows are dropped and the
// new endpoint is registered. With a text already given, the search is repeated at once for the
// new type.
void XQCommSearchResultController::setCurrentSearchType(XQCommSearchType type)
{
    currentSearchType_ = type;
    emptyView_->button()->setHidden(type != XQCommSearchType::Topic);
    emptyView_->label()->setText(emptyText(type));
    emptyView_->setSearchType(type);
    // The table methods cast rows to the model of currentSearchType_, so rows of the former type
    // must not outlive the switch.
    dataSource()->modelArray().clear();
    if (!searchText_) {
        registerFacade(kit::Json::object());
        return;
    }
    registerFacade({{textParameter(type), *searchText_}});
    requestFirstPage();
}

void XQCommSearchResultController::requestRecommend(const std::string& text)
{
    request(text, XQSearchTextType::Recommend);
}

void XQCommSearchResultController::requestSearch(const std::string& text)
{
    request(text, XQSearchTextType::Search);
}

// Common path of both public requests. The text and its kind are stored first, since a later
// change of type reuses the text and numberOfRowsInSection() reads the kind.
void XQCommSearchResultController::request(const std::string& text, XQSearchTextType type)
{
    searchTextType_ = type;
    searchText_ = text;
    if (isFirstLoad_) {
        view(); // the table and the empty view are there when the answer comes
        isFirstLoad_ = false;
    }
    // The parameters are renewed even when a request is out, so the one requestFinished() sends
    // later carries the newest text. With "a", "ab" and "abc" given in a row, "ab" is never sent
    // if both later texts arrive before the answer for "a".
    updateRequestParams({{textParameter(currentSearchType_), text}, {"type", type == XQSearchTextType::Search ? "1" : "0"}});
    if (isRequestFirstPage() || isRequestNextPage()) {
        pending_ = true;
        return;
    }
    requestFirstPage();
}

// Turns an answer into the rows to show. It runs before requestFinished() clears pending_, which
// is how it can tell that the answer belongs to an older text.
std::vector<kit::Object> XQCommSearchResultController::parseResultList(const kit::Object& result)
{
    setLastId(""); // one page per search
    if (pending_)
        return dataSource()->modelArray(); // an answer for an older text: the rows stay
    switch (currentSearchType_) {
    case XQCommSearchType::Users: return rowsOf<ATUsersStatusModel, ATSearchIndexResult>(result);
    case XQCommSearchType::Goods: return rowsOf<ATGoodsModel, ATGoodsSearchResult>(result);
    case XQCommSearchType::Topic: return rowsOf<ATForumModel, ATForumSearchResult>(result);
    case XQCommSearchType::News: return rowsOf<ATNewsModel, ATNewsSearchResult>(result);
    }
    return {};
}

// The base class closes the finished request first. pending_ is cleared before the new request
// starts, otherwise parseResultList() would discard the new answer as well.
void XQCommSearchResultController::requestFinished()
{
    XQTableViewController::requestFinished();
    if (!pending_)
        return;
    pending_ = false;
    requestFirstPage();
}

// Also decides whether the empty view shows, so its state is renewed whenever the table asks for
// the count. No rows after a submitted search shows it; no rows for recommendations keeps it
// hidden.
int64_t XQCommSearchResultController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    auto count = static_cast<int64_t>(dataSource()->modelArray().size());
    emptyView_->setHidden(count > 0 || searchTextType_ == XQSearchTextType::Recommend);
    return count;
}

// An index outside the rows, or a goods or news row whose model has another type, gets height 0
// rather than a failed access.
std::optional<double> XQCommSearchResultController::heightForRowAtIndexPath(kit::TableView&,
                                                                            const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    const kit::Object& row = rows[static_cast<size_t>(path.row)];
    switch (currentSearchType_) {
    case XQCommSearchType::Users:
        return kUserRowHeight;
    case XQCommSearchType::Goods: {
        auto goods = row.as<ATGoodsModel>();
        if (!goods)
            return 0.0;
        // Measured with a prototype cell at screen width and kept on the model, so later calls
        // skip the layout work. A height below 1 counts as not measured yet.
        if (goods->height < 1)
            goods->height = heightForPrototype(*cellForReuseidentifier<XQGoodsListCell>("XQGoodsListCellForHeight"),
                                               row, searchScreenWidth());
        return goods->height;
    }
    case XQCommSearchType::Topic:
        return rowHeightOf<XQForumMainTableViewCell>(row.as<ATForumModel>(), "XQTopoicCellForSearch");
    case XQCommSearchType::News: {
        auto news = row.as<ATNewsModel>();
        if (!news)
            return 0.0;
        // Here 0 marks a height not measured yet; the prototype is filled with this row before it
        // is measured, because the height depends on the content.
        if (news->height == 0) {
            auto prototype = cellForReuseidentifier<XQNewsTableViewCell>("XQNewsCellSearch");
            prototype->fillModelForHeight(row);
            news->height = prototype->measuredHeight();
        }
        return news->height;
    }
    }
    return 0.0;
}

std::shared_ptr<kit::TableViewCell> XQCommSearchResultController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                        const kit::IndexPath& path)
{
    const std::string identifier = reuseIdentifierOf(currentSearchType_);
    std::shared_ptr<XQTableViewCell> cell;
    auto reused = table.dequeueReusableCellWithIdentifier(identifier);
    switch (currentSearchType_) {
    case XQCommSearchType::Users:
        // The cast gives null both when nothing was dequeued and when the cell has another class,
        // so either case leads to a new cell.
        cell = std::dynamic_pointer_cast<XQFansListCell>(reused);
        if (!cell) {
            cell = XQFansListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
            // Added on creation only; adding it on each call would pile up separators on reused
            // cells.
            auto separator = kit::View::create({15, 64.5, searchScreenWidth(), 0.5});
            separator->setBackgroundColor(XQTheme::darkLine);
            cell->addSubview(separator);
        }
        break;
    case XQCommSearchType::Goods:
        cell = std::dynamic_pointer_cast<XQGoodsListCell>(reused);
        if (!cell)
            cell = XQGoodsListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
        break;
    case XQCommSearchType::Topic:
        cell = std::dynamic_pointer_cast<XQForumMainTableViewCell>(reused);
        if (!cell)
            cell = XQForumMainTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
        break;
    case XQCommSearchType::News:
        cell = std::dynamic_pointer_cast<XQNewsTableViewCell>(reused);
        if (!cell)
            cell = XQNewsTableViewCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
        break;
    }
    const auto& rows = dataSource()->modelArray();
    // For an index outside the rows the cell is returned without being filled, so the table still
    // gets a cell.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

// Uses the navigation controller of topViewController() rather than its own. Without one, or when
// the router gives no screen, the tap has no effect.
void XQCommSearchResultController::push(const std::shared_ptr<kit::ViewController>& screen)
{
    auto top = topViewController();
    auto navigation = top ? top->navigationController() : nullptr;
    if (navigation && screen)
        navigation->pushViewController(screen, true);
}

void XQCommSearchResultController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    // Held by value, so the row stays valid here even if the list is replaced while the new screen
    // is being made.
    const kit::Object row = rows[static_cast<size_t>(path.row)];
    auto& router = ScreenRouter::shared();
    switch (currentSearchType_) {
    case XQCommSearchType::Users: {
        XQAnalytics::recordEventVersion2Value("commonSearch", "userResult");
        auto member = row.as<ATUsersStatusModel>();
        // A user id of 0 opens no page, though the tap has been recorded by then.
        if (member && member->userInfo.userId != 0)
            push(router.make(XQMyPageRoute{.userId = member->userInfo.userId}));
        break;
    }
    case XQCommSearchType::Goods: {
        XQAnalytics::recordEventVersion2Value("commonSearch", "goodsResult");
        auto goods = row.as<ATGoodsModel>();
        if (!goods)
            break;
        // Goods of type 0 record a second event, "official", on top of "goodsResult".
        if (goods->type == 0)
            XQAnalytics::recordEventVersion2Value("commonSearch", "official");
        XQGoodsDetailRoute route;
        route.model = *goods;
        route.goodsId = goods->goodsId;
        push(router.make(route));
        break;
    }
    case XQCommSearchType::Topic: {
        XQAnalytics::recordEventVersion2Value("commonSearch", "topicResult");
        if (auto topic = row.as<ATForumModel>())
            push(router.make(XQForumTopicRoute{.model = *topic, .forumId = topic->forumId}));
        break;
    }
    case XQCommSearchType::News: {
        XQAnalytics::recordEventVersion2Value("commonSearch", "newsResult");
        if (auto news = row.as<ATNewsModel>()) {
            XQNewsContentRoute route;
            // The route gets the model and, separately, its id.
            route.newsModel = *news;
            route.newsId = news->newsId;
            push(router.make(route));
        }
        break;
    }
    }
}

void XQCommSearchResultController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    XQTableViewController::scrollViewDidScroll(scrollView);
    // The flag starts false, so the first scroll event just arms it. An offset at or above the
    // top, such as during a pull down, posts nothing.
    if (scrollView.contentOffset().y > 0 && scrollFlag_) {
        kit::NotificationCenter::defaultCenter().post("kNotificationSearchContentTaped");
        scrollFlag_ = false;
    } else {
        scrollFlag_ = true;
    }
}

// Delegate call of the empty view, whose button setCurrentSearchType() leaves visible for the
// Topic type alone. The route holds the bar style as an int, hence the cast.
void XQCommSearchResultController::emptyViewEnterCreateTopic()
{
    push(
        ScreenRouter::shared().make(XQForumCreatePostsRoute{.navgationBarStyle = static_cast<int>(XQBarStyle::light)}));
}
