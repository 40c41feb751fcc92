/*
 * Lists the reviews of one goods item and answers taps by opening the review, opening its writer's
 * page or asking about a delete. parseResultList turns an answer into shared ATScoreModel rows,
 * which the table callbacks fetch back by row through rowModel. A delete takes two steps that
 * share tmpModel_: deleteScore stores the review and asks, and confirmDelete sends the request. A
 * finished delete and a newly published review both end in requestFirstPage, so the list is
 * refilled from the server and not edited in place.
 */
#include "Controller/Goods/XQGoodsReplyViewController.h"

#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "Model/Routes/MeRoutes.h"
#include "api/goods/ATGoodsDelScoreFacade.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQAnalytics.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Screen.h"

std::shared_ptr<XQGoodsReplyViewController> XQGoodsReplyViewController::initWithGoodsId(int32_t goodsId)
{
    return kit::create<XQGoodsReplyViewController>(goodsId);
}

void XQGoodsReplyViewController::viewDidLoad()
{
    XQGoodsDetailSubViewController::viewDidLoad();
    startList(kEmptyText);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The notification's content is not looked at, so a review published for another item reloads
    // this tab too. The weak pointer keeps the observer from holding the tab alive.
    scoreToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        XQAppraiseViewController::kScoreFinished, [weak](const kit::Notification&) {
            if (auto self = std::static_pointer_cast<XQGoodsReplyViewController>(weak.lock()))
                self->scoreFinished();
        });
}

void XQGoodsReplyViewController::scoreFinished()
{
    requestFirstPage();
}

std::vector<kit::Object> XQGoodsReplyViewController::parseResultList(const kit::Object& result)
{
    std::vector<kit::Object> rows;
    auto page = pageResult(result);
    // An answer that pageResult does not accept gives an empty list of rows.
    if (!page)
        return rows;
    for (const auto& score : page->data.scoreList)
        rows.emplace_back(std::make_shared<ATScoreModel>(score));
    return rows;
}

int64_t XQGoodsReplyViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    const size_t count = dataSource()->modelArray().size();
    // The empty hint is updated as a side effect of the table asking for its row count, so it
    // follows each reload without a call of its own.
    updateEmptyView(count);
    return static_cast<int64_t>(count);
}

std::shared_ptr<kit::TableViewCell> XQGoodsReplyViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                      const kit::IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<XQGoodsReplyCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = XQGoodsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, kCellIdentifier);
        // The delegate is set only when a cell is made; a reused cell came from this same branch
        // and already has it.
        cell->setDelegate(std::dynamic_pointer_cast<XQGoodsReplyCellDelegate>(shared_from_this()));
    }
    if (auto score = rowModel<ATScoreModel>(path.row))
        cell->fillModel(kit::Object(score));
    return cell;
}

std::optional<double> XQGoodsReplyViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    return rowHeightOf<XQGoodsReplyCell>(rowModel<ATScoreModel>(path.row), kHeightIdentifier);
}

void XQGoodsReplyViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto score = rowModel<ATScoreModel>(path.row);
    if (!score)
        return;
    XQAnalytics::recordEventVersion2Value("goodsDetail", "commentCell");
    openDetail(score, false);
}

// Opens the same page as a row tap but with replyMode true, which brings up the keyboard there.
// The row is looked up at the time of the tap.
void XQGoodsReplyViewController::replyTaped(XQGoodsReplyCell& cell)
{
    auto path = tableView()->indexPathForCell(cell);
    if (!path)
        return; // a row that left the table
    if (auto score = rowModel<ATScoreModel>(path->row))
        openDetail(score, true);
}

// The detail page copies the review it is given, so what it changes there, such as the height,
// does not reach this list's model.
void XQGoodsReplyViewController::openDetail(const std::shared_ptr<ATScoreModel>& score, bool replyMode)
{
    pushOnTop(XQGoodsReplyDetailController::initWithScroeModel(*score, replyMode));
}

void XQGoodsReplyViewController::enterMyPage(const ATUsersModel& userInfo)
{
    pushOnTop(ScreenRouter::shared().make(XQMyPageRoute{.userInfo = userInfo, .userId = userInfo.userId}));
}

void XQGoodsReplyViewController::deleteScore(const std::shared_ptr<ATScoreModel>& model)
{
    // The review is kept in a member because the answer to the alert comes later, and the click
    // handler holds only a weak pointer to the tab. A further call replaces it.
    tmpModel_ = model;
    auto alert = kit::AlertView::makeWithTitle(std::string(), std::string("确定删除此评论"), {}, "取消", {"确定"});
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    alert->onClicked = [weak](int64_t index) {
        auto self = std::static_pointer_cast<XQGoodsReplyViewController>(weak.lock());
        if (self && index == 1)
            self->confirmDelete();
    };
    alert->show();
}

void XQGoodsReplyViewController::confirmDelete()
{
    if (!tmpModel_)
        return;
    auto top = topViewController();
    // The view that shows the HUD is remembered weakly, so the callback hides it on that same view
    // even if another page is on top by then.
    std::weak_ptr<kit::View> hudView = top ? top->view() : nullptr;
    if (auto shown = hudView.lock())
        KQUtil::showHud(shown);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    ATGoodsDelScoreFacade().delScoregoodsId(
        goodsId(), tmpModel_->scoreId,
        [weak, hudView](std::shared_ptr<ATGoodsDelScoreResult> result, std::optional<kit::Error>, kit::LazyJson) {
            // This comes before the check of the tab: the HUD was put on the top controller's view
            // and has to go even when the tab no longer exists.
            if (auto shown = hudView.lock())
                KQUtil::hideHud(shown);
            auto self = std::static_pointer_cast<XQGoodsReplyViewController>(weak.lock());
            if (!self || !result)
                return;
            // Success reloads without a message; a refusal shows the server's text, if there is
            // one, and leaves the list unchanged.
            if (result->status == 200)
                self->requestFirstPage();
            else if (!result->msg.empty())
                KQUtil::showText(result->msg, self->view());
        });
}
