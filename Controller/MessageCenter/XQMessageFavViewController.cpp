/*
 * Shows one page of like notices and passes taps to a host. Each answer is turned into shared row
 * models, whose text is swapped for a sentence when a row's cell is built. Row taps and the cell's
 * own callbacks end at the same weakly held delegate, so with no host they open nothing.
 */
#include "Controller/MessageCenter/XQMessageFavViewController.h"

#include "api/notice/ATNoticeTrendsFavFacade.h"
#include "core/XQAnalytics.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQMessageFavViewController> XQMessageFavViewController::init()
{
    return kit::create<XQMessageFavViewController>();
}

// Types 1 and 16 judge deletion by the target's id and ignore isDel; each other type is taken as a
// like on a comment and goes by isDel. Type 16 with postsId 0 thus gives "该帖子已删除".
std::string XQMessageFavViewController::favSentence(const ATNoticeTrendsModel& notice)
{
    if (notice.type == 1)
        return notice.trendsDetail.trendId >= 1 ? "喜欢 我的动态" : "该动态已删除";
    if (notice.type == 16)
        return notice.postsDetail.postsId >= 1 ? "喜欢 我的帖子" : "该帖子已删除";
    if (notice.isDel == 1)
        return "该评论已删除";
    return "喜欢 我的评论 " + notice.reply.content;
}

void XQMessageFavViewController::viewDidLoad()
{
    XQMessageListPage::viewDidLoad();
    registerPageationMethodClass<ATNoticeTrendsFavFacade, ATNoticeTrendsFavResult>(kit::Json::object());
}

std::vector<kit::Object> XQMessageFavViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATNoticeTrendsFavResult>();
    // An answer of another type clears the last id, so no paging position from an earlier page
    // stays behind.
    if (!answer) {
        setLastId({});
        return rows;
    }
    setLastId(answer->data.lastId);
    for (const auto& notice : answer->data.list)
        rows.emplace_back(std::make_shared<ATNoticeTrendsModel>(notice));
    return rows;
}

std::shared_ptr<kit::TableViewCell> XQMessageFavViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                      const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQMessageReplyCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = XQMessageReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
        cell->setDelegate(std::dynamic_pointer_cast<XQMessageReplyCellDelegate>(shared_from_this()));
    }
    if (auto notice = rowAt<ATNoticeTrendsModel>(path.row)) {
        // Writes into the row's shared model. Because the sentence is built from reply.content and
        // not from content, repeating this when the row comes back gives the same text.
        notice->content = favSentence(*notice);
        cell->fillFavModel(kit::Object(notice));
    }
    return cell;
}

void XQMessageFavViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    XQAnalytics::recordEventValue("noticeCenter", "favorCell");
    table.deselectRowAtIndexPath(path, true);
    auto notice = rowAt<ATNoticeTrendsModel>(path.row);
    if (auto host = delegate_.lock(); host && notice)
        host->showFavDetail(*notice);
}

void XQMessageFavViewController::enterMyPage(const ATUsersModel& userInfo)
{
    XQAnalytics::recordEventValue("noticeCenter", "favorAvator");
    if (auto host = delegate_.lock())
        host->enterMyPage(userInfo);
}

void XQMessageFavViewController::enterDetail(const ATNoticeTrendsModel& notice)
{
    if (auto host = delegate_.lock())
        host->showFavDetail(notice);
}
