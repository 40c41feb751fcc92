/*
 * Shows one review as the single row of section 0 and its replies as the rows of section 1, with
 * the reply composer's view added to the same page. viewDidLoad sets up the paged request;
 * parseResultList turns an answer into shared row models and may replace scoreModel_, which the
 * later requests read their ids from. The table callbacks fetch replies through replyAt, and taps
 * inside rows arrive as delegate calls that aim the composer at a target or send a request.
 * Answers reach the page through weak pointers, so a page closed in the meantime is left alone.
 */
#include "Controller/Goods/XQGoodsReplyDetailController.h"

#include "Model/Routes/MeRoutes.h"
#include "api/goods/ATGoodsDelReplyFacade.h"
#include "api/goods/ATGoodsDelScoreFacade.h"
#include "api/goods/ATGoodsReplyFacade.h"
#include "api/goods/ATGoodsReplyLightFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilLayout.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/Reflection.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace {
// These values are the table's section indices, and numberOfSectionsInTableView returns a literal
// 2 that has to stay in step with them.
enum ReplyDetailSection : int64_t { kReplyDetailScoreSection = 0, kReplyDetailReplySection = 1 };

double replyDetailScreenWidth()
{
    return kit::Screen::mainScreen().bounds().size.width;
}
} // namespace

std::shared_ptr<XQGoodsReplyDetailController> XQGoodsReplyDetailController::initWithScroeModel(
    const ATScoreModel& scoreModel, bool replyMode)
{
    return kit::create<XQGoodsReplyDetailController>(scoreModel, replyMode);
}

// The page works on its own copy of the review, so clearing the height here leaves the caller's
// model untouched.
XQGoodsReplyDetailController::XQGoodsReplyDetailController(const ATScoreModel& scoreModel, bool replyMode)
    : scoreModel_(std::make_shared<ATScoreModel>(scoreModel)), replyMode_(replyMode)
{
    scoreModel_->height = 0;
    setTableViewStyle(kit::TableViewStyle::plain);
}

std::string XQGoodsReplyDetailController::cacheFileName()
{
    return "XQGoodsReplyDetailController" + std::to_string(scoreModel_->scoreId);
}

// The composer is built on first use and then kept. Its two ids are read from scoreModel_ at that
// moment; when parseResultList replaces the model later, the composer is not set up again. The
// getter needs a page already owned by a shared_ptr, because it calls shared_from_this, so it
// cannot be used from the constructor.
std::shared_ptr<KQPostReplyViewController> XQGoodsReplyDetailController::replyController()
{
    if (!replyController_) {
        replyController_ = KQPostReplyViewController::initWithScoreId(scoreModel_->scoreId, scoreModel_->goodsId);
        replyController_->setDelegate(std::dynamic_pointer_cast<XQGoodsReplyDetailController>(shared_from_this()));
        replyController_->setTopViewController(weak_from_this());
    }
    return replyController_;
}

void XQGoodsReplyDetailController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    setTitle("评论");
    auto table = tableView();
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::none);
    view()->addSubview(replyController()->view());
    // The bottom inset equals the composer's bar height, so the last reply can be scrolled clear
    // of the bar.
    KQUtil::change(std::static_pointer_cast<kit::ScrollView>(table),
                   kit::EdgeInsets{kTopInset, 0, KQPostReplyViewController::kBarHeight, 0});
    // The registration fixes the request, the answer type and the two ids that select this
    // review's replies. It comes before requestFirstPage, which takes no arguments of its own.
    registerPageationMethodClass<ATGoodsReplyFacade, ATGoodsReplyResult>(
        {{"goodsId", scoreModel_->goodsId}, {"scoreId", scoreModel_->scoreId}});
    requestFirstPage();
    // The observer holds the page weakly, so the notification centre does not keep a closed page
    // alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    reportToken_ = kit::NotificationCenter::defaultCenter().addObserver("reportOK", [weak](const kit::Notification&) {
        if (auto self = std::static_pointer_cast<XQGoodsReplyDetailController>(weak.lock()))
            self->reportSuccussRespond();
    });
}

void XQGoodsReplyDetailController::viewDidLayoutSubviews()
{
    XQTableViewController::viewDidLayoutSubviews();
    // The member is tested directly instead of calling replyController(), so a layout pass never
    // creates the composer.
    if (replyController_)
        replyController_->placeInHost();
}

void XQGoodsReplyDetailController::viewWillAppear(bool animated)
{
    // The composer is told before the base class here and in viewWillDisappear, and the two calls
    // form a pair. A change to one of them needs the same change in the other.
    replyController()->ownerWillAppear();
    XQTableViewController::viewWillAppear(animated);
}

void XQGoodsReplyDetailController::viewDidAppear(bool animated)
{
    XQTableViewController::viewDidAppear(animated);
    // Every time the page shows, also on coming back from a member page.
    if (replyMode_)
        replyController()->replyBecomeFirstResponseder();
}

void XQGoodsReplyDetailController::viewWillDisappear(bool animated)
{
    replyController()->ownerWillDisappear();
    XQTableViewController::viewWillDisappear(animated);
}

void XQGoodsReplyDetailController::reportSuccussRespond()
{
    KQUtil::showText("举报成功", view());
}

// An answer counts only if it converts to the typed result and the raw response holds "data" as an
// object. Otherwise the method returns no rows and does not leave the last id of an earlier page
// standing.
std::vector<kit::Object> XQGoodsReplyDetailController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto answer = result.as<ATGoodsReplyResult>();
    const kit::Json* response = currentResponse();
    // The order of the tests matters: the pointer, then the object, then the key, so "data" is
    // looked up only where it exists.
    const bool hasData = response && response->is_object() && response->contains("data") &&
                         (*response)["data"].is_object();
    if (!answer || !hasData) {
        setLastId("");
        return rows;
    }
    // The review's current copy, unless the answer left it out.
    if (answer->data.detail.scoreId > 0) {
        // A new object is made instead of writing into the old one, so a cell or callback still
        // holding the former pointer keeps the review it was given. If the answer brings a detail
        // with scoreId 0, the present copy stays.
        scoreModel_ = std::make_shared<ATScoreModel>(answer->data.detail);
        scoreModel_->height = 0;
    }
    setLastId(answer->data.lastId);
    // Each reply becomes a shared object of its own. The table, the cells and the like callback
    // work on that same object, which is why a height or a like written to it is seen by the
    // others.
    for (const auto& reply : answer->data.list)
        rows.emplace_back(std::make_shared<ATGoodsScoreReplyModel>(reply));
    return rows;
}

// Gives null for a row outside the list: with 3 replies, rows 0 to 2 give a model, while -1 and 3
// do not. The negative case is refused before the cast to size_t, which would turn it into a huge
// index. Callers test the result before they use it.
std::shared_ptr<ATGoodsScoreReplyModel> XQGoodsReplyDetailController::replyAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATGoodsScoreReplyModel>();
}

int64_t XQGoodsReplyDetailController::numberOfSectionsInTableView(kit::TableView&)
{
    return 2;
}

int64_t XQGoodsReplyDetailController::numberOfRowsInSection(kit::TableView&, int64_t section)
{
    // The review row exists even before the first answer, because the constructor has already
    // filled scoreModel_.
    if (section == kReplyDetailScoreSection)
        return 1;
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

// This uses the same condition as viewForHeaderInSection: a header only above the replies, and
// only when there are some. If the two differed, the table could reserve an empty strip or get a
// header with no height.
std::optional<double> XQGoodsReplyDetailController::heightForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section == kReplyDetailReplySection && !dataSource()->modelArray().empty())
        return kSectionHeaderHeight;
    return 0.0;
}

std::shared_ptr<kit::View> XQGoodsReplyDetailController::viewForHeaderInSection(kit::TableView&, int64_t section)
{
    if (section != kReplyDetailReplySection || dataSource()->modelArray().empty())
        return nullptr;
    const double width = replyDetailScreenWidth();
    auto header = kit::View::create({0, 0, width, kSectionHeaderHeight});
    header->setBackgroundColor(XQTheme::background);
    // The label starts 15 points in and is 15 points narrower than the screen, so it ends at the
    // right edge: on a width of 375 it runs from 15 to 375.
    auto label = kit::Label::create({15, 0, width - 15, kSectionHeaderHeight});
    label->setFont(kit::Font::systemFont(14));
    label->setTextColor(XQTheme::grayText);
    label->setText("全部评论");
    header->addSubview(label);
    return header;
}

std::optional<double> XQGoodsReplyDetailController::heightForRowAtIndexPath(kit::TableView&,
                                                                           const kit::IndexPath& path)
{
    if (path.section == kReplyDetailScoreSection)
        return rowHeightOf<XQGoodsReplyCell>(scoreModel_, kScroeHeightIdent);
    if (path.section != kReplyDetailReplySection)
        return 0.0;
    auto reply = replyAt(path.row);
    if (!reply)
        return 0.0;
    // A height of 0 means not yet measured. The first request fills a separate measuring cell,
    // found under an identifier other than that of the visible rows, and stores its height in the
    // reply; later requests return the stored value. Code that changes what a reply shows must set
    // the height back to 0.
    if (reply->height == 0) {
        auto measuring = cellForReuseidentifier<XQScoreReplyCell>(kScoreReplyIdent);
        measuring->fillModelForHeight(kit::Object(reply));
        reply->height = measuring->cellHeight();
    }
    return reply->height;
}

std::shared_ptr<kit::TableViewCell> XQGoodsReplyDetailController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                       const kit::IndexPath& path)
{
    if (path.section == kReplyDetailScoreSection) {
        auto cell = std::dynamic_pointer_cast<XQGoodsReplyCell>(table.dequeueReusableCellWithIdentifier(kScroeCellIdent));
        if (!cell)
            cell = XQGoodsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kScroeCellIdent);
        // The delegate is set on each pass, for new and reused cells alike.
        cell->setDelegate(std::dynamic_pointer_cast<XQGoodsReplyCellDelegate>(shared_from_this()));
        cell->fillModel(kit::Object(scoreModel_));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<XQScoreReplyCell>(table.dequeueReusableCellWithIdentifier(kScoreReplyCellIdent));
    if (!cell)
        cell = XQScoreReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kScoreReplyCellIdent);
    cell->setDelegate(std::dynamic_pointer_cast<XQScoreReplyCellDelegate>(shared_from_this()));
    cell->setContainerView(view());
    // When no reply belongs to the row, the cell is still returned, just not filled here, since
    // the table needs a cell in any case.
    if (auto reply = replyAt(path.row))
        cell->fillModel(kit::Object(reply));
    return cell;
}

void XQGoodsReplyDetailController::didSelectRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Tapping the review row only clears its highlight; tapping a reply aims the composer at it.
    if (path.section != kReplyDetailReplySection)
        return;
    if (auto reply = replyAt(path.row))
        replyToReply(reply);
}

// Row taps and the reply button inside a row both end here, so both record the same event and
// address the composer in the same way.
void XQGoodsReplyDetailController::replyToReply(const std::shared_ptr<ATGoodsScoreReplyModel>& reply)
{
    XQAnalytics::recordEventVersion2Value("goodsDetail", "replyComment");
    replyController()->replyScoreWithReplyId(reply->miniReplyId, reply->userInfo.userName);
}

void XQGoodsReplyDetailController::replyUser(XQScoreReplyCell& cell)
{
    // The row is looked up at the time of the tap, as the cell does not tell its position. No path
    // means the cell is not in the table now.
    auto path = tableView()->indexPathForCell(cell);
    if (!path)
        return;
    if (auto reply = replyAt(path->row))
        replyToReply(reply);
}

// Adds the reply just published to the end of the list without asking the server again.
void XQGoodsReplyDetailController::replyScoreFinished(const std::shared_ptr<ATGoodsScoreReplyModel>& reply)
{
    if (!reply)
        return; // an answer without the new reply: it shows with the next page
    reply->isDel = 1;
    // Height 0 makes heightForRowAtIndexPath measure the new row.
    reply->height = 0;
    // The list is taken by reference; appending to a copy would leave the table's data unchanged.
    auto& rows = dataSource()->modelArray();
    rows.emplace_back(reply);
    auto table = tableView();
    // The reload comes before the scroll, because the table must know the new row before it can
    // move to it. With 4 replies before, the list now has 5 and the scroll goes to row 4.
    table->reloadData();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(static_cast<int64_t>(rows.size()) - 1, kReplyDetailReplySection),
                                  kit::TableViewScrollPosition::middle, true);
}

void XQGoodsReplyDetailController::enterMyPage(const ATUsersModel& userInfo)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    navigation->pushViewController(
        ScreenRouter::shared().make(XQMyPageRoute{.userInfo = userInfo, .userId = userInfo.userId}), true);
}

// Sends a like and undoes it if the server does not accept it. The callback holds the page and the
// cell weakly but the reply strongly, so the record can still be corrected after its row has gone.
void XQGoodsReplyDetailController::scoreReplyCell(XQScoreReplyCell& cell,
                                                  const std::shared_ptr<ATGoodsScoreReplyModel>& reply)
{
    if (!reply)
        return;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    std::weak_ptr<kit::View> weakCell = std::static_pointer_cast<kit::View>(cell.shared_from_this());
    ATGoodsReplyLightFacade().replyLightscoreReplyId(
        reply->miniReplyId, reply->scoreId, scoreModel_->goodsId,
        [weak, weakCell, reply](std::shared_ptr<ATGoodsReplyLightResult> result, std::optional<kit::Error>,
                                kit::LazyJson) {
            auto self = std::static_pointer_cast<XQGoodsReplyDetailController>(weak.lock());
            if (!self || (result && result->status == 200))
                return;
            // A refused or failed like is taken back: the record, and the row while it still shows it.
            auto row = std::static_pointer_cast<XQScoreReplyCell>(weakCell.lock());
            // Cells are reused, so by the time the answer comes this one may show another reply.
            // Comparing the pointers keeps the undo off the wrong row; in that case the record's
            // own fields are passed by address and changed directly.
            if (row && row->replyModel() == reply)
                row->unlighten();
            else
                XQReplyCellFields{&reply->userInfo, nullptr, nullptr, nullptr, nullptr, nullptr, &reply->light,
                                  &reply->isLight, &reply->isDel}
                    .takeBackLight();
            // A failed request without a result is undone silently, as there is no message to
            // show.
            if (result && !result->msg.empty())
                KQUtil::showText(result->msg, self->view());
        });
}

void XQGoodsReplyDetailController::deleteReply(const std::shared_ptr<ATGoodsScoreReplyModel>& reply)
{
    if (!reply)
        return;
    KQUtil::showHud(view());
    XQAnalytics::recordEventVersion2Value("goodsDetail", "deleteComment");
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATGoodsDelReplyFacade().delReplyscoreReplyId(
        reply->miniReplyId, reply->scoreId, scoreModel_->goodsId,
        [weak](std::shared_ptr<ATGoodsDelReplyResult> result, std::optional<kit::Error>, kit::LazyJson) {
            auto self = std::static_pointer_cast<XQGoodsReplyDetailController>(weak.lock());
            if (!self)
                return;
            // The HUD is hidden before the result is checked, so a failed request does not leave
            // it on the page.
            KQUtil::hideHud(self->view());
            if (!result)
                return;
            if (!result->msg.empty())
                KQUtil::showText(result->msg, self->view());
            // The deleted row is not taken out locally: the list is fetched again from its first
            // page.
            if (result->status == 200)
                self->requestFirstPage();
        });
}

// The model passed in is ignored, because the review to delete is this page's own scoreModel_.
void XQGoodsReplyDetailController::deleteScore(const std::shared_ptr<ATScoreModel>&)
{
    // A delete that cannot be taken back is asked for first.
    auto alert = kit::AlertView::makeWithTitle(std::string(), std::string("确定删除此评论"), {}, "取消", {"确定"});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    alert->onClicked = [weak](int64_t index) {
        auto self = std::static_pointer_cast<XQGoodsReplyDetailController>(weak.lock());
        // Only index 1, the confirm button, sends the request; any other index leaves the review
        // as it is.
        if (self && index == 1)
            self->sendDeleteScore();
    };
    alert->show();
}

// Runs only after the question in deleteScore was confirmed. The facade takes the goods id first
// and the review id second, while the reply calls above take the goods id last.
void XQGoodsReplyDetailController::sendDeleteScore()
{
    KQUtil::showHud(view());
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATGoodsDelScoreFacade().delScoregoodsId(
        scoreModel_->goodsId, scoreModel_->scoreId,
        [weak](std::shared_ptr<ATGoodsDelScoreResult> result, std::optional<kit::Error>, kit::LazyJson) {
            auto self = std::static_pointer_cast<XQGoodsReplyDetailController>(weak.lock());
            if (!self)
                return;
            KQUtil::hideHud(self->view());
            if (!result)
                return;
            if (!result->msg.empty())
                KQUtil::showText(result->msg, self->view());
            // A refusal shows its message and keeps the page open; only status 200 goes on to
            // leave it.
            if (result->status != 200)
                return;
            if (auto navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
        });
}

void XQGoodsReplyDetailController::replyTaped(XQGoodsReplyCell&)
{
    // The comment button writes to the review itself: a reply to a reply is dropped first.
    auto composer = replyController();
    // An id of 0 means the composer is not aimed at a reply. Its text is then left alone, so a
    // draft written to the review survives another tap on the button.
    if (composer->replyToId() != 0) {
        composer->clearText();
        composer->cancelEdit();
    }
    composer->replyBecomeFirstResponseder();
}
