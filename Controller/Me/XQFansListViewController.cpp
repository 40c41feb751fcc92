/*
 * Lists members as rows and opens the page of the one tapped, with typeId_ deciding how far the
 * setup goes. viewDidLoad gives each type its title and table style, but registers paging and
 * requests a page for the likers types alone. Answers pass through parseResultList into
 * dataSource()->modelArray(), from which the cell and tap methods read. Creation by screen name
 * ends in initWithTypeId, the same entry that direct callers use.
 */
#include "Controller/Me/XQFansListViewController.h"

#include "View/Publish/XQAtTableViewCell.h"
#include "api/trend/ATTrendFavListFacade.h"
#include "api/users/ATUsersStatusModel.h"
#include "core/KQUtilLayout.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQTheme.h"
#include "kit/base/Json.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQFansListViewController> XQFansListViewController::initWithTypeId(int32_t typeId, int64_t userId)
{
    return kit::create<XQFansListViewController>(typeId, userId);
}

void XQFansListViewController::registerScreens()
{
    ScreenRouter::shared().registerScreen("XQFansListViewController", [](const kit::Json& parameters) {
        // A parameter that is missing or not an integer reads as 0. With {"typeId": "3"} the text
        // value is not accepted, so the screen opens as type 0, with that type's title and no
        // request.
        auto number = [&](const char* key) -> int64_t {
            auto it = parameters.find(key);
            return it != parameters.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
        };
        return std::static_pointer_cast<kit::ViewController>(
            initWithTypeId(static_cast<int32_t>(number("typeId")), number("userId")));
    });
}

// For types 3 and 4 the userId passed here is not a member's id: viewDidLoad sends it to the
// server as "trendId".
XQFansListViewController::XQFansListViewController(int32_t typeId, int64_t userId) : typeId_(typeId), userId_(userId) {}

std::string XQFansListViewController::titleForType(int32_t typeId)
{
    switch (typeId) {
    case 0: return "新的粉丝";
    case 1: return "关注";
    case 2: return "粉丝";
    case 3:
    case 4: return "喜欢TA的";
    default: return "";
    }
}

std::string XQFansListViewController::cacheFileName()
{
    // Both numbers are needed in the name, since a trend and a post may share an id: id 42 gives
    // "..._3_42" for the trend and "..._4_42" for the post.
    return "XQFansListViewController_" + std::to_string(typeId_) + "_" + std::to_string(userId_);
}

void XQFansListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle(titleForType(typeId_));
    view()->setBackgroundColor(XQTheme::background);
    tableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(tableView()),
                   kit::EdgeInsets{XQTheme::navigationBarHeight, 0, 0, 0});
    setDonotCache(true);
    // Types 0, 1 and 2 stop here, with the title and style set but no facade registered. The steps
    // that apply to all types therefore have to stay above this line.
    if (!listsLikers())
        return;
    // The likers endpoint's "type": 0 for a trend, 1 for a post.
    registerPageationMethodClass<ATTrendFavListFacade, ATTrendFavListResult>(
        {{"trendId", userId_}, {"type", typeId_ == 4 ? 1 : 0}});
    requestFirstPage();
}

std::vector<kit::Object> XQFansListViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATTrendFavListResult>();
    // On an answer of another type the list gets no rows, and the stored paging position is not
    // changed.
    if (!answer)
        return rows;
    setLastId(answer->data.lastId);
    for (const auto& member : answer->data.list)
        rows.emplace_back(std::make_shared<ATUsersStatusModel>(member));
    return rows;
}

int64_t XQFansListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQFansListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQAtTableViewCell::kRowHeight;
}

std::shared_ptr<kit::TableViewCell> XQFansListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                    const kit::IndexPath& path)
{
    // The cast gives null both when there is no cell to reuse and when the reused one is of
    // another class, so the one test below covers both cases.
    auto cell = std::dynamic_pointer_cast<XQAtTableViewCell>(
        table.dequeueReusableCellWithIdentifier(XQAtTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = XQAtTableViewCell::initWithSearchResultMode();
    const auto& rows = dataSource()->modelArray();
    // The row is checked before it is used as an index. Outside the range only the filling is
    // skipped; a cell is still returned.
    if (path.row >= 0 && path.row < static_cast<int64_t>(rows.size()))
        if (auto member = rows[static_cast<size_t>(path.row)].as<ATUsersStatusModel>())
            cell->fillModel(*member);
    return cell;
}

void XQFansListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto member = rows[static_cast<size_t>(path.row)].as<ATUsersStatusModel>();
    auto navigation = navigationController();
    if (!member || !navigation)
        return;
    // The id comes from the tapped row, not from this list's own userId_, which may name a trend
    // or a post.
    navigation->pushViewController(
        ScreenRouter::shared().makeOrStandIn("XQMyPageViewController", {{"userId", member->userInfo.userId}}), true);
}
