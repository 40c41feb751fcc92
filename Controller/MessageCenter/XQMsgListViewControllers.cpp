/*
 * Implements three paged message lists that differ in endpoint, row model and tap target, on top
 * of one shared base. On loading, the base has the subclass register its facade and then asks for
 * the first page; the subclass's parseResultList turns each answer into shared row models and
 * stores the paging id. Heights, cells and tap targets are all read back from those same row
 * objects, so a value written to a row while measuring it is seen by later calls. Taps become
 * optional targets, which the base opens in a web browser or through the router.
 */
#include "Controller/MessageCenter/XQMsgListViewControllers.h"

#include <algorithm>

#include "Controller/MessageCenter/XQMessageTargets.h"
#include "api/notice/ATNoticeOfficialsFacade.h"
#include "api/notice/ATNoticeTrendsFavFacade.h"
#include "api/notice/ATNoticeTrendsReplyFacade.h"
#include "core/KQMemberId.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebBrowserViewController.h"

namespace {

// Turns an answer into rows for the reply and like lists and passes its last id on to the list. An
// answer of another type clears the last id and gives no rows.
template <class Result> std::vector<kit::Object> noticesOf(const kit::Object& result, XQTableViewController& list)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<Result>();
    list.setLastId(answer ? answer->data.lastId : std::string());
    if (!answer)
        return rows;
    for (const auto& notice : answer->data.list)
        rows.emplace_back(std::make_shared<ATNoticeTrendsModel>(notice));
    return rows;
}

// Bounds-checked row access for this code. It returns null for a row outside the array or of
// another model type, so callers test one pointer for both cases. The pointer refers to the stored
// row, not to a copy.
template <class M> std::shared_ptr<M> rowOf(XQTableViewController& list, int64_t row)
{
    const auto& rows = list.dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<M>();
}

double screenWidthOfLists()
{
    return kit::Screen::mainScreen().bounds().size.width;
}

} // namespace

// --- Shared --------------------------------------------------------------------------------------------

XQMsgListViewController::XQMsgListViewController(std::string title, std::string cellEvent, std::string avatarEvent)
    : XQTableViewController(kit::TableViewStyle::grouped), title_(std::move(title)), cellEvent_(std::move(cellEvent)),
      avatarEvent_(std::move(avatarEvent))
{
}

// The member id keeps each account's cached list apart: for member 42 the name ends in "_42", and
// with nobody logged in it ends in "_0".
std::string XQMsgListViewController::cacheFileName()
{
    return XQTableViewController::cacheFileName() + "_" + std::to_string(loginMemberId().value_or(0));
}

void XQMsgListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    // Registration comes before the first request, because it tells the base which facade to call
    // and which result type to expect.
    registerList();
    requestFirstPage();
    setTitle(title_);
    auto table = tableView();
    table->setBackgroundColor(XQTheme::background);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::singleLine);
    table->setSeparatorColor(XQTheme::line);
}

int64_t XQMsgListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

// The tap is recorded even if the row turns out to have no target; open then does nothing.
void XQMsgListViewController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    XQAnalytics::recordEvent("message", {{"version_1", cellEvent_}});
    table.deselectRowAtIndexPath(path, true);
    open(targetAt(path.row));
}

void XQMsgListViewController::showMyPage(int64_t userId)
{
    // A list without an avatar event passes an empty string to the constructor, which turns the
    // recording off but still opens the member's page.
    if (!avatarEvent_.empty())
        XQAnalytics::recordEvent("message", {{"version_1", avatarEvent_}});
    open(XQMessageTargets::memberIdTarget(userId));
}

// A missing target and a screen outside a navigation controller both end here quietly, so callers
// can pass on targetAt's result unchecked.
void XQMsgListViewController::open(const std::optional<XQMessageTarget>& target)
{
    auto navigation = navigationController();
    if (!target || !navigation)
        return;
    if (target->isWeb()) {
        kit::WebBrowserViewController::presentURL(navigation.get(), target->webUrl, true);
        return;
    }
    if (auto screen = ScreenRouter::shared().make(target->className, target->parameters))
        navigation->pushViewController(screen, true);
}

// --- Replies ------------------------------------------------------------------------------------------

std::shared_ptr<XQMsgReplyViewController> XQMsgReplyViewController::init()
{
    return kit::create<XQMsgReplyViewController>();
}

void XQMsgReplyViewController::registerList()
{
    // The result type named here must be the one parseResultList reads; with a different one every
    // answer would fail the cast and the list would stay empty.
    registerPageationMethodClass<ATNoticeTrendsReplyFacade, ATNoticeTrendsReplyResult>(kit::Json::object());
}

std::vector<kit::Object> XQMsgReplyViewController::parseResultList(const kit::Object& result)
{
    return noticesOf<ATNoticeTrendsReplyResult>(result, *this);
}

std::shared_ptr<kit::TableViewCell> XQMsgReplyViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                    const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQMessageDetailCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = XQMessageDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
        // The delegate is set only on a new cell, as a reused one already has it. It brings avatar
        // taps back to showMyPage.
        cell->setDelegate(std::dynamic_pointer_cast<XQMessageDetailCellDelgate>(shared_from_this()));
    }
    // If the row has gone, the cell is returned unfilled, since the table still needs a cell.
    if (auto notice = rowOf<ATNoticeTrendsModel>(*this, path.row))
        cell->fillModel(kit::Object(notice));
    return cell;
}

std::optional<double> XQMsgReplyViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    return rowHeightOf<XQMessageDetailCell>(rowOf<ATNoticeTrendsModel>(*this, path.row), "XQMessageDetailCellHeight");
}

std::optional<XQMessageTarget> XQMsgReplyViewController::targetAt(int64_t row)
{
    // A null row becomes an empty target, which open ignores.
    auto notice = rowOf<ATNoticeTrendsModel>(*this, row);
    return notice ? XQMessageTargets::olderReplyTarget(*notice) : std::nullopt;
}

// --- Likes ------------------------------------------------------------------------------------------------

std::shared_ptr<XQMsgFavViewController> XQMsgFavViewController::init()
{
    return kit::create<XQMsgFavViewController>();
}

void XQMsgFavViewController::registerList()
{
    // Goes together with the result type in parseResultList below; change both or neither.
    registerPageationMethodClass<ATNoticeTrendsFavFacade, ATNoticeTrendsFavResult>(kit::Json::object());
}

std::vector<kit::Object> XQMsgFavViewController::parseResultList(const kit::Object& result)
{
    return noticesOf<ATNoticeTrendsFavResult>(result, *this);
}

std::shared_ptr<kit::TableViewCell> XQMsgFavViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                  const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQMessageDetailCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = XQMessageDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
        // Reused cells keep this delegate, so it is needed only at creation.
        cell->setDelegate(std::dynamic_pointer_cast<XQMessageDetailCellDelgate>(shared_from_this()));
    }
    if (auto notice = rowOf<ATNoticeTrendsModel>(*this, path.row))
        cell->fillModel(kit::Object(notice));
    return cell;
}

std::optional<double> XQMsgFavViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto notice = rowOf<ATNoticeTrendsModel>(*this, path.row);
    if (!notice)
        return 0;
    // Writes the row's text into the stored model before measuring, so the height fits that text
    // and a cell filled from the row afterwards shows it. One live id is enough: trend 0 with post
    // 7 reads "喜欢", while 0 and 0 reads "该动态已删除".
    notice->content = notice->trendsDetail.trendId != 0 || notice->postsDetail.postsId != 0 ? "喜欢" : "该动态已删除";
    return rowHeightOf<XQMessageDetailCell>(notice, "XQMessageDetailCellHeight");
}

std::optional<XQMessageTarget> XQMsgFavViewController::targetAt(int64_t row)
{
    auto notice = rowOf<ATNoticeTrendsModel>(*this, row);
    return notice ? XQMessageTargets::olderFavTarget(*notice) : std::nullopt;
}

// --- Official messages ---------------------------------------------------------------------------------

std::shared_ptr<XQSystemMsgViewController> XQSystemMsgViewController::init()
{
    return kit::create<XQSystemMsgViewController>();
}

void XQSystemMsgViewController::viewDidLoad()
{
    // The sizing cell is made before the base's viewDidLoad, which requests data; without the
    // cell, heights fall back to 80. Its separate identifier keeps it distinct from the cells
    // shown in the table.
    cell_ = XQMessageDetailCell::initWithOfficalIdentifier("XqOfficalcalHeight");
    XQMsgListViewController::viewDidLoad();
}

void XQSystemMsgViewController::registerList()
{
    registerPageationMethodClass<ATNoticeOfficialsFacade, ATNoticeOfficialsResult>(kit::Json::object());
}

std::vector<kit::Object> XQSystemMsgViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATNoticeOfficialsResult>();
    // Set even when the answer could not be read, which empties the paging id and leaves no old
    // one behind.
    setLastId(answer ? answer->data.lastId : std::string());
    if (!answer)
        return rows;
    // Each row is its notice's official record.
    for (const auto& notice : answer->data.list)
        rows.emplace_back(std::make_shared<ATNoticeOfficialsModel>(notice.officials));
    return rows;
}

std::shared_ptr<kit::TableViewCell> XQSystemMsgViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                     const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQMessageDetailCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // No delegate is set here, unlike in the other two lists, which goes with the empty avatar
    // event this list is constructed with.
    if (!cell)
        cell = XQMessageDetailCell::initWithOfficalIdentifier(kCellIdentifier);
    if (auto official = rowOf<ATNoticeOfficialsModel>(*this, path.row))
        cell->fillOfficalModel(*official);
    return cell;
}

std::optional<double> XQSystemMsgViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto official = rowOf<ATNoticeOfficialsModel>(*this, path.row);
    // The fallback is not stored, so the row is still measured once the sizing cell is available.
    if (!official || !cell_)
        return 80;
    // A height of 0 means not measured yet. The result is kept on the row, so later calls skip the
    // layout work.
    if (official->height == 0) {
        cell_->fillOfficalModelForHeight(*official);
        const double width = screenWidthOfLists();
        auto content = cell_->contentView();
        auto frame = content->frame();
        // The sizing cell is not laid out by the table, so its width is set by hand; text has to
        // wrap at the screen's width for the measured height to be right.
        frame.size.width = width;
        content->setFrame(frame);
        const double measured =
            kit::AutoLayout::systemLayoutSizeFittingSize(*content, kit::Size{width, 0}, kit::layoutPriorityRequired).height;
        // Short messages are raised to the minimum: a measured 63.5 is stored as 80, while 120
        // stays 120. The stored value is therefore never 0, and the row is not measured again.
        official->height = std::max(measured, 80.0);
    }
    return official->height;
}

std::optional<XQMessageTarget> XQSystemMsgViewController::targetAt(int64_t row)
{
    auto official = rowOf<ATNoticeOfficialsModel>(*this, row);
    return official ? XQMessageTargets::officialTarget(*official) : std::nullopt;
}
