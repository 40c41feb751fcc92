/*
 * Feeds one paged table of hot topics. Setup registers the list facade with the hot type and asks
 * for the first page; the table callbacks then find their topic by row number in the loaded data.
 * Height, content and tap share one range-checked lookup, so a tap on a row that has no topic
 * opens nothing.
 */
#include "Controller/Forum/XQForumHotListController.h"

#include "kit/ui/Screen.h"

#include "Controller/Forum/XQForumListViewController.h"
#include "Util/VexorConstants.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "api/forum/ATForumListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQForumHotListController> XQForumHotListController::init()
{
    return kit::create<XQForumHotListController>();
}

void XQForumHotListController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("最热");
    // The facade and its fixed "type" parameter are set before requestFirstPage(), which has no
    // arguments of its own to say what to load.
    registerPageationMethodClass<ATForumListFacade, ATForumListResult>(
        {{"type", static_cast<int32_t>(XQForumListType::hot)}});
    requestFirstPage();
}

std::shared_ptr<ATForumModel> XQForumHotListController::topicAt(int64_t row)
{
    const auto& list = dataSource()->modelArray();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With 20
    // topics, rows 0 to 19 pass and row 20 gives null.
    if (row < 0 || row >= static_cast<int64_t>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(row)].as<ATForumModel>();
}

std::shared_ptr<kit::TableViewCell> XQForumHotListController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                    const kit::IndexPath& path)
{
    auto cell = table.dequeueOrMake<XQForumMainTableViewCell>("XQForumMainCell", kit::TableViewCellStyle::defaultStyle);
    if (auto topic = topicAt(path.row))
        cell->fillModel(*topic);
    return cell;
}

std::optional<double> XQForumHotListController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    return rowHeightOf<XQForumMainTableViewCell>(topicAt(path.row), "XQForumMainTableViewCell");
}

void XQForumHotListController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto topic = topicAt(path.row);
    if (!topic)
        return;
    auto page = XQForumTopicPage(*topic);
    XQAnalytics::recordEventValue("topicPage", "topic");
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}
