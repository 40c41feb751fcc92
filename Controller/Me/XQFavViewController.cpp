/*
 * Pages through what a member liked and opens the liked item or its author. type_ goes into both
 * the request and the cache name, while a tap is decided by the type each item carries. Rows run
 * from parseResultList into dataSource()->modelArray(), and the height measured for a row is
 * stored in its item. Cells report back through the delegate set in cellForRowAtIndexPath, and
 * both they and row taps open screens through pushOnTop.
 */
#include "Controller/Me/XQFavViewController.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Model/Routes/ForumRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "api/users/ATFavModel.h"
#include "api/users/ATUsersMyFavFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Reflection.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

std::shared_ptr<XQFavViewController> XQFavViewController::initWithUserInfo(const ATUsersModel& userInfo, int32_t type)
{
    return kit::create<XQFavViewController>(userInfo, type);
}

std::string XQFavViewController::cacheFileName()
{
    // The underscore between the numbers keeps names distinct: type 1 of member 12 ends in "1_12",
    // type 11 of member 2 in "11_2".
    return "XQFavViewController_" + std::to_string(type_) + "_" + std::to_string(userInfo_.userId);
}

void XQFavViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("我喜欢的");
    registerPageationMethodClass<ATUsersMyFavFacade, ATUsersMyFavResult>(
        {{"limit", 20}, {"userId", userInfo_.userId}, {"lastId", ""}, {"type", type_}});
    requestFirstPage();
    tableView()->setBackgroundColor(XQTheme::background);
    tableView()->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    tableView()->setSeparatorColor(XQTheme::line);
    tableView()->registerCell(XQFavPostsCell::kReuseIdentifier, [](const std::string& id) {
        return kit::create<XQFavPostsCell>(kit::TableViewCellStyle::defaultStyle, id);
    });
}

std::vector<kit::Object> XQFavViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATUsersMyFavResult>();
    // The type check comes before setLastId, so an unexpected answer adds no rows and does not
    // move the paging position.
    if (!answer)
        return rows;
    setLastId(answer->data.lastId);
    for (const auto& item : answer->data.list)
        rows.emplace_back(std::make_shared<ATFavModel>(item));
    return rows;
}

int64_t XQFavViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::shared_ptr<kit::TableViewCell> XQFavViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                               const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return kit::create<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "");
    auto cell = table.dequeueOrMake<XQFavPostsCell>(XQFavPostsCell::kReuseIdentifier, kit::TableViewCellStyle::defaultStyle);
    // Set on each pass, since the cell may be new or reused. Without it the cell would have no
    // link from its avatar to enterMyPage.
    cell->delegate = std::static_pointer_cast<XQFavPostsCellDelegate>(kit::sharedFrom(this));
    cell->fillModel(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> XQFavViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return 0.0;
    // Measured once and kept in the item.
    auto item = rows[static_cast<size_t>(path.row)].as<ATFavModel>();
    if (!item)
        return 0.0;
    // A height of 0 or less counts as not yet measured. Once heightFor has given, say, 120, later
    // calls return 120 directly, so code that changes an item's content must also set its height
    // back to 0 to have the row measured again.
    if (item->height <= 0)
        item->height = XQFavPostsCell::heightFor(*item);
    return item->height;
}

std::optional<double> XQFavViewController::heightForHeaderInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::optional<double> XQFavViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

void XQFavViewController::pushOnTop(std::shared_ptr<kit::ViewController> screen)
{
    auto top = topViewController();
    // Accepting a null screen here lets callers hand over the router's result unchecked. With no
    // screen, no top controller or no navigation, nothing is pushed.
    if (screen && top && top->navigationController())
        top->navigationController()->pushViewController(std::move(screen), true);
}

void XQFavViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Each tap logs "cell"; a second event follows only when the item can be opened. A post with
    // postsId 7 logs "cell" and "forumCell", while one with postsId 0 logs "cell" alone and opens
    // nothing.
    XQAnalytics::recordEvent("favourPage", {{"version_1", "cell"}});
    table.deselectRowAtIndexPath(path, true);
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return;
    auto item = rows[static_cast<size_t>(path.row)].as<ATFavModel>();
    if (!item)
        return;
    // The item's own type chooses the branch, because it tells which of trendInfo and posts to
    // read. An id of 0 means there is nothing to open.
    if (item->type == 0 && item->trendInfo.trendId != 0) {
        XQAnalytics::recordEvent("favourPage", {{"version_1", "trendsCell"}});
        pushOnTop(ScreenRouter::shared().make(XQTrendsDetailRoute{.trend = item->trendInfo}));
    } else if (item->type == 1 && item->posts.postsId != 0) {
        XQAnalytics::recordEvent("favourPage", {{"version_1", "forumCell"}});
        pushOnTop(ScreenRouter::shared().make(XQPostsDetailRoute{.postsModel = item->posts, .showKeyboard = false}));
    }
}

void XQFavViewController::enterMyPage(const ATUsersModel& member)
{
    pushOnTop(XQMyPageViewController::initWithUserInfo(member));
}

void XQFavViewController::tapBackButton()
{
    XQAnalytics::recordEvent("favourPage", {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}
