/*
 * Lists members for five kinds of list with one controller, where the kind decides the title, the
 * request, the number of sections and the recorded events. viewDidLoad() registers the request
 * that fits the kind, and parseResultList() splits an answer into the new fans, kept here, and the
 * paged rows, kept by the data source. Kinds 0 and 2 show these as two sections, the others show
 * only the paged rows. Cells and taps both look up their member through rowAt(), so they agree on
 * what a row means.
 */
#include "Controller/MessageCenter/XQFansListViewController.h"

#include "Controller/MessageCenter/XQMessageTargets.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "View/Base/XQFansListCell.h"
#include "api/notice/ATNoticeFansFacade.h"
#include "api/trend/ATTrendFavListFacade.h"
#include "api/users/ATUsersFollowFacade.h"
#include "core/KQMemberId.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace {
constexpr kit::Color kHeaderTextColor = kit::Color::fromHex(0x5A5B6C);

// Works for any answer type whose data has lastId, unReadList and list. It returns the paged rows
// and writes the cursor and the new fans through its reference parameters. An answer of another
// type gives no rows and an empty cursor, and leaves the new fans as they were.
template <class Result> std::vector<kit::Object> pageOf(const kit::Object& result, std::string& lastId,
                                                        std::vector<std::shared_ptr<ATUsersStatusModel>>& newFans)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<Result>();
    if (!answer) {
        lastId.clear();
        return rows;
    }
    lastId = answer->data.lastId;
    // Emptied before filling, so loading the list again doesn't show the same new fans twice.
    newFans.clear();
    for (const auto& fan : answer->data.unReadList)
        newFans.push_back(std::make_shared<ATUsersStatusModel>(fan));
    for (const auto& member : answer->data.list)
        rows.emplace_back(std::make_shared<ATUsersStatusModel>(member));
    return rows;
}
} // namespace

std::shared_ptr<XQFansListViewController> XQFansListViewController::initWithTypeId(uint64_t type, int64_t userId)
{
    return kit::create<XQFansListViewController>(type, userId);
}

void XQFansListViewController::registerScreens()
{
    ScreenRouter::shared().registerRoute<XQFansListRoute>(
        [](const XQFansListRoute& route) -> std::shared_ptr<kit::ViewController> {
            // Checked while the value is still signed, because a negative kind would turn into a
            // huge number in the cast below. An unknown kind produces no screen.
            if (route.typeId < 0 || route.typeId > 4)
                return nullptr;
            return initWithTypeId(static_cast<uint64_t>(route.typeId), route.userId);
        });
}

XQFansListViewController::XQFansListViewController(uint64_t type, int64_t userId) : type_(type), userId_(userId)
{
    setTitle(titleForType(type_));
}

std::string XQFansListViewController::titleForType(uint64_t type)
{
    switch (type) {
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
    // The underscores keep the numbers apart, so kind 1 with id 23 and login 4 gives "1_23_4" at
    // the end. Without a logged-in member the last part is 0.
    return "XQFansListViewController_" + std::to_string(type_) + "_" + std::to_string(userId_) + "_" +
           std::to_string(loginMemberId().value_or(0));
}

void XQFansListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    table->setSeparatorColor(XQTheme::line);
    table->setSeparatorInset({0, 15, 0, 0});
    // Kinds 0 and 2 share one request and differ only in title and cache name.
    switch (type_) {
    case 0:
    case 2: registerPageationMethodClass<ATNoticeFansFacade, ATNoticeFansResult>({{"userId", userId_}}); break;
    case 1: registerPageationMethodClass<ATUsersFollowFacade, ATUsersFollowResult>({{"userId", userId_}}); break;
    case 3:
    case 4:
        // For the two like lists the stored id is that of the liked item, so it is sent as
        // trendId. Kind 4 sends type 1 and kind 3 sends type 0.
        registerPageationMethodClass<ATTrendFavListFacade, ATTrendFavListResult>(
            {{"trendId", userId_}, {"type", type_ == 4 ? 1 : 0}});
        break;
    // Leaves before the first page is requested, since no request class has been registered for
    // such a kind.
    default: return;
    }
    requestFirstPage();
}

std::vector<kit::Object> XQFansListViewController::parseResultList(const kit::Object& result)
{
    std::string cursor;
    std::vector<kit::Object> rows;
    // The branch follows the type of the answer itself, not the kind of the list. Anything
    // unrecognised falls to the last branch, where pageOf() returns no rows and an empty cursor.
    if (result.as<ATNoticeFansResult>())
        rows = pageOf<ATNoticeFansResult>(result, cursor, newFansArray_);
    else if (result.as<ATUsersFollowResult>())
        rows = pageOf<ATUsersFollowResult>(result, cursor, newFansArray_);
    else
        rows = pageOf<ATTrendFavListResult>(result, cursor, newFansArray_);
    setLastId(cursor);
    return rows;
}

void XQFansListViewController::tapBackButton()
{
    // Recorded before the base class handles the tap and leaves the screen.
    if (hasNewFansSection())
        XQAnalytics::recordEvent("message", {{"version_1", "fansPageBack"}});
    else if (type_ == 1)
        XQAnalytics::recordEvent("followsPage", {{"version_1", "back"}});
    XQTableViewController::tapBackButton();
}

int64_t XQFansListViewController::numberOfSectionsInTableView(kit::TableView&)
{
    return hasNewFansSection() ? 2 : 1;
}

int64_t XQFansListViewController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    if (hasNewFansSection() && section == 0)
        return static_cast<int64_t>(newFansArray_.size());
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

// Maps an index path to its member, or to null when the row is out of range. With two new fans in
// kind 0, section 0 row 1 is the second new fan and section 1 row 0 the first paged row. In kind
// 1, section 0 row 0 is already the first paged row.
std::shared_ptr<ATUsersStatusModel> XQFansListViewController::rowAt(const kit::IndexPath& path)
{
    if (hasNewFansSection() && path.section == 0) {
        if (path.row < 0 || path.row >= static_cast<int64_t>(newFansArray_.size()))
            return nullptr;
        return newFansArray_[static_cast<size_t>(path.row)];
    }
    const auto& rows = dataSource()->modelArray();
    if (path.row < 0 || path.row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(path.row)].as<ATUsersStatusModel>();
}

std::optional<double> XQFansListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return XQFansListCell::kRowHeight;
}

std::optional<double> XQFansListViewController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section == 1)
        return 40;
    // The tiny height makes the header of an empty new-fans section practically vanish.
    return newFansArray_.empty() ? 0.01 : 40;
}

std::optional<double> XQFansListViewController::heightForFooterInSection(kit::TableView&, int64_t)
{
    return 0.01;
}

std::shared_ptr<kit::View> XQFansListViewController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    if (!hasNewFansSection())
        return nullptr;
    const double width = kit::Screen::mainScreen().bounds().size.width;
    auto header = kit::View::create();
    header->setFrame({0, 0, width, 30});
    header->setBackgroundColor(XQTheme::background);
    auto label = kit::Label::create();
    // The label runs from 10 to 40, so its lower edge meets the height of 40 reported for a
    // visible header.
    label->setFrame({15, 10, width, 30});
    label->setFont(kit::Font::systemFont(12));
    label->setTextColor(kHeaderTextColor);
    // The text is set only when the section has rows, so an empty list gets no heading.
    if (section == 0 && !newFansArray_.empty())
        label->setText("新的粉丝");
    if (section == 1 && !dataSource()->modelArray().empty())
        label->setText("全部粉丝");
    header->addSubview(label);
    return header;
}

std::shared_ptr<kit::TableViewCell> XQFansListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                    const kit::IndexPath& path)
{
    // The cast also yields null when nothing can be reused, and a new cell is then made under the
    // same identifier.
    auto cell = std::dynamic_pointer_cast<XQFansListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = XQFansListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
    if (auto row = rowAt(path))
        cell->fillModel(kit::Object(row));
    // Counts cells handed to the table, not taps, so scrolling a row back into view can record it
    // again.
    if (type_ == 1)
        XQAnalytics::recordEvent("followsPage", {{"version_1", "cell"}});
    return cell;
}

void XQFansListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    // Done before the checks below, so the highlight goes away even when no page opens.
    table.deselectRowAtIndexPath(path, true);
    auto row = rowAt(path);
    if (!row)
        return;
    // Recorded before the target is known, so the tap counts even if the member has no page to
    // open. Section 0 holds the new fans and section 1 the full list.
    if (hasNewFansSection())
        XQAnalytics::recordEvent("message", {{"version_1", path.section == 0 ? "fansPageAvatar" : "fansPageFollow"}});
    auto navigation = navigationController();
    auto target = XQMessageTargets::memberIdTarget(row->userInfo.userId);
    if (!navigation || !target)
        return;
    navigation->pushViewController(ScreenRouter::shared().make(target->className, target->parameters), true);
}
