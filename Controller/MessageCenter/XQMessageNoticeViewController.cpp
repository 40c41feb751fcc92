/*
 * Lists notices that come in two looks, chosen by type: 1 gets the follow cell and the rest the
 * official cell. Answers become shared row models, and the cell and height methods then read the
 * same model by row index. Both must make the same choice, or a row would be measured for one cell
 * class and drawn with the other.
 */
#include "Controller/MessageCenter/XQMessageNoticeViewController.h"

#include "View/MessageCenter/XQMessageNoticeCell.h"
#include "api/notice/ATNoticeOfficialsFacade.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQMessageNoticeViewController> XQMessageNoticeViewController::init()
{
    return kit::create<XQMessageNoticeViewController>();
}

void XQMessageNoticeViewController::viewDidLoad()
{
    XQMessageListPage::viewDidLoad();
    registerPageationMethodClass<ATNoticeOfficialsFacade, ATNoticeOfficialsResult>(kit::Json::object());
}

std::vector<kit::Object> XQMessageNoticeViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATNoticeOfficialsResult>();
    if (!answer) {
        // Without a readable answer the paging id is emptied and the page adds no rows.
        setLastId({});
        return rows;
    }
    setLastId(answer->data.lastId);
    for (const auto& notice : answer->data.list)
        rows.emplace_back(std::make_shared<ATUsersNoticeModel>(notice));
    return rows;
}

std::shared_ptr<kit::TableViewCell> XQMessageNoticeViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                         const kit::IndexPath& path)
{
    auto notice = rowAt<ATUsersNoticeModel>(path.row);
    std::shared_ptr<XQTableViewCell> cell;
    auto reused = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (notice && notice->type == 1) {
        // Both cell classes share one reuse identifier, so the table may hand back the other kind.
        // The cast then gives null, and a new cell of the right class is made.
        cell = std::dynamic_pointer_cast<XQMessageNoticeFollowCell>(reused);
        if (!cell)
            cell = XQMessageNoticeFollowCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
    } else {
        cell = std::dynamic_pointer_cast<XQMessageNoticeCell>(reused);
        if (!cell)
            cell = XQMessageNoticeCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
    }
    // A row without a model still returns a cell, left unfilled, and heightForRowAtIndexPath gives
    // such a row height 0.
    if (notice)
        cell->fillModel(kit::Object(notice));
    return cell;
}

std::optional<double> XQMessageNoticeViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                            const kit::IndexPath& path)
{
    auto notice = rowAt<ATUsersNoticeModel>(path.row);
    if (!notice)
        return 0;
    if (notice->type == 1)
        return rowHeightOf<XQMessageNoticeFollowCell>(notice, "XQMessageNoticeFollowCell");
    return rowHeightOf<XQMessageNoticeCell>(notice, "XQMessageNoticeCell");
}

void XQMessageNoticeViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto notice = rowAt<ATUsersNoticeModel>(path.row);
    if (auto host = delegate_.lock(); host && notice)
        host->showNoticeDetail(*notice);
}
