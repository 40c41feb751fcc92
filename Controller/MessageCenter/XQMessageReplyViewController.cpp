/*
 * Lists reply notices and routes three kinds of tap to the host: the detail, the member and the
 * quick reply. canQuickReply picks the cell class, and the dequeue and height methods both ask it
 * so that they agree. Cells come from factories registered in viewDidLoad, get their delegate at
 * dequeue and their content in willDisplayCell. The host is held weakly, so once it has gone taps
 * open nothing.
 */
#include "Controller/MessageCenter/XQMessageReplyViewController.h"

#include "api/notice/ATNoticeTrendsReplyFacade.h"
#include "core/XQAnalytics.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQMessageReplyViewController> XQMessageReplyViewController::init()
{
    return kit::create<XQMessageReplyViewController>();
}

// Apart from types 6 and 7, which pass without a check, a listed kind needs the id of its own
// target record: type 14 with postsId 5 gives true, while postsId 0 gives false and the row falls
// back to the plain cell.
bool XQMessageReplyViewController::canQuickReply(const ATNoticeTrendsModel& notice)
{
    switch (notice.type) {
    case 0:
    case 4: return notice.trendsDetail.trendId > 0;
    case 14:
    case 15: return notice.postsDetail.postsId > 0;
    case 6:
    case 7: return true;
    case 12: return notice.sellDetail.sellId > 0;
    case 11: return notice.newsDetail.newsId > 0;
    case 24:
    case 27: return notice.scoreDetail.scoreId > 0;
    default: return false;
    }
}

void XQMessageReplyViewController::viewDidLoad()
{
    XQMessageListPage::viewDidLoad();
    registerPageationMethodClass<ATNoticeTrendsReplyFacade, ATNoticeTrendsReplyResult>(kit::Json::object());
    auto table = tableView();
    // Both identifiers must be registered before the first dequeue, since cellForRowAtIndexPath
    // makes no cell of its own.
    table->registerCell(favCellIdent, [](const std::string& identifier) -> std::shared_ptr<kit::TableViewCell> {
        return XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
    table->registerCell(replyCellIdent, [](const std::string& identifier) -> std::shared_ptr<kit::TableViewCell> {
        return XQMessageQuickReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, identifier);
    });
}

std::vector<kit::Object> XQMessageReplyViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATNoticeTrendsReplyResult>();
    if (!answer) {
        setLastId({});
        return rows;
    }
    setLastId(answer->data.lastId);
    for (const auto& notice : answer->data.list)
        rows.emplace_back(std::make_shared<ATNoticeTrendsModel>(notice));
    return rows;
}

std::shared_ptr<kit::TableViewCell> XQMessageReplyViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                        const kit::IndexPath& path)
{
    auto notice = rowAt<ATNoticeTrendsModel>(path.row);
    const bool quick = notice && canQuickReply(*notice);
    auto cell = table.dequeueReusableCellWithIdentifier(quick ? replyCellIdent : favCellIdent, path);
    auto self = std::dynamic_pointer_cast<XQMessageReplyViewController>(shared_from_this());
    // Set on each dequeue because the factories create cells without a delegate. Both casts are
    // tried, whichever class came back.
    if (auto reply = std::dynamic_pointer_cast<XQMessageReplyCell>(cell))
        reply->setDelegate(std::static_pointer_cast<XQMessageReplyCellDelegate>(self));
    if (auto quickCell = std::dynamic_pointer_cast<XQMessageQuickReplyCell>(cell))
        quickCell->setDelegate(std::static_pointer_cast<XQMessageQuickReplyCellDelegate>(self));
    return cell;
}

void XQMessageReplyViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                   const kit::IndexPath& path)
{
    auto notice = rowAt<ATNoticeTrendsModel>(path.row);
    // Filling happens here and not in cellForRowAtIndexPath; a row without a model leaves the cell
    // as it is.
    if (auto row = dynamic_cast<XQTableViewCell*>(&cell); row && notice)
        row->fillModel(kit::Object(notice));
}

std::optional<double> XQMessageReplyViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                           const kit::IndexPath& path)
{
    auto notice = rowAt<ATNoticeTrendsModel>(path.row);
    if (!notice)
        return 0;
    if (canQuickReply(*notice))
        return rowHeightOf<XQMessageQuickReplyCell>(notice, replyCellIdentForHeight);
    return rowHeightOf<XQMessageReplyCell>(notice, favCellIdentForHeight);
}

void XQMessageReplyViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto notice = rowAt<ATNoticeTrendsModel>(path.row);
    // A row with no model ends here, before the event, so a tap that names no notice is not
    // counted.
    if (!notice)
        return;
    XQAnalytics::recordEventVersion2Value("noticeCenter", "replyCell");
    if (auto host = delegate_.lock())
        host->showReplyDetail(*notice);
}

void XQMessageReplyViewController::enterMyPage(const ATUsersModel& userInfo)
{
    XQAnalytics::recordEventValue("noticeCenter", "replyAvator");
    if (auto host = delegate_.lock())
        host->enterMyPage(userInfo);
}

void XQMessageReplyViewController::enterDetail(const ATNoticeTrendsModel& notice)
{
    // Records the same event as a row tap, so both ways to the detail add to one count.
    XQAnalytics::recordEventVersion2Value("noticeCenter", "replyCell");
    if (auto host = delegate_.lock())
        host->showReplyDetail(notice);
}

void XQMessageReplyViewController::enterQuikReply(const ATNoticeTrendsModel& notice)
{
    // A deleted notice stops before the event and the host. The check is needed here because
    // canQuickReply does not look at isDel, so such a row can still have the quick-reply cell.
    if (notice.isDel > 0)
        return;
    XQAnalytics::recordEventVersion2Value("noticeCenter", "quickReply");
    if (auto host = delegate_.lock())
        host->enterQuickReply(notice);
}
