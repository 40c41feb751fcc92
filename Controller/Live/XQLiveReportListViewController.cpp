/*
 * Lists the logged-in member's reports and lets a row send its host a gift as thanks. Each parsed
 * page becomes shared ATKolModel rows in dataSource(), and kolAt fetches them by index for
 * measuring, filling and taps. A thanks passes from the cell to a panel over the key window, then
 * through the cashier and addAward to the server, and its answer ends in rewardAnswered. The
 * request's callback holds list and panel weakly, since either may be gone by the time it runs.
 */
#include "Controller/Live/XQLiveReportListViewController.h"

#include "Controller/Live/XQLiveReportDetailViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQCashierService.h"
#include "api/room/ATRoomSolveListFacade.h"
#include "core/KQUser.h"
#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

std::shared_ptr<XQLiveReportListViewController> XQLiveReportListViewController::initWithUser(const ATUsersModel& user)
{
    return kit::create<XQLiveReportListViewController>(user);
}

XQLiveReportListViewController::XQLiveReportListViewController(ATUsersModel user) : userInfo_(std::move(user)) {}

std::string XQLiveReportListViewController::cacheFileName()
{
    // The reports are the logged-in member's own: each member keeps their own first page.
    auto user = KQUserManager::sharedInstance().loginUser();
    // Without a login, or with an empty id, the name ends in "_0", so such a page is kept apart
    // from that of a member with an id.
    const std::string member = user && !user->userId.empty() ? user->userId : "0";
    return "XQLiveReportListViewController_" + member;
}

void XQLiveReportListViewController::viewDidLoad()
{
    XQTableViewController::viewDidLoad();
    view()->setBackgroundColor(XQTheme::background);
    // Opaque, so a scroll moves the drawn rows instead of drawing the screen behind them again.
    tableView()->setBackgroundColor(XQTheme::background);
    setTitle("提问报告");
    // Registered before requestFirstPage, which depends on the facade, the answer type and the
    // limit of 20 given here.
    registerPageationMethodClass<ATRoomSolveListFacade, ATRoomSolveListResult>({{"limit", kPageLimit}});
    requestFirstPage();
    tableView()->registerCell(cellIdent, [](const std::string& ident) {
        return XQLiveReportListCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, ident);
    });
}

std::vector<kit::Object> XQLiveReportListViewController::parseResultList(const kit::Object& result)
{
    // An answer of another type gives no rows and leaves both the gifts and the paging cursor as
    // they were.
    auto answer = result.as<ATRoomSolveListResult>();
    if (!answer)
        return {};
    const auto& data = answer->data;
    // Gifts are taken from page 1 alone: later pages leave them untouched, and a fresh first page
    // replaces them.
    if (currentPage() == 1)
        giftsArr_ = data.rewardGift;
    setLastId(data.lastId);
    std::vector<kit::Object> rows;
    rows.reserve(data.lists.size());
    // Each row gets a model of its own on the heap, because the list later writes to it: the
    // measured height in heightForRowAtIndexPath and the thanks in addAward.
    for (const auto& kol : data.lists)
        rows.emplace_back(std::make_shared<ATKolModel>(kol));
    return rows;
}

std::shared_ptr<ATKolModel> XQLiveReportListViewController::kolAt(int64_t row)
{
    const auto& rows = dataSource()->modelArray();
    // The size is cast to signed so that a negative row compares correctly. With 20 rows, 0 to 19
    // give a model, while -1 and 20 give null, which callers must check.
    if (row < 0 || row >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)].as<ATKolModel>();
}

int64_t XQLiveReportListViewController::numberOfRowsInSection(kit::TableView&, int64_t)
{
    return static_cast<int64_t>(dataSource()->modelArray().size());
}

std::optional<double> XQLiveReportListViewController::heightForRowAtIndexPath(kit::TableView&,
                                                                              const kit::IndexPath& path)
{
    // A row without a model takes no space. For the others a height under 1.0 counts as not yet
    // measured, so a new model is measured at full screen width on its first request.
    auto kol = kolAt(path.row);
    if (!kol)
        return 0.0;
    // Measured once per row: a later change of its thanks keeps the height.
    if (kol->height < 1.0)
        kol->height = heightForPrototype(*cellForReuseidentifier<XQLiveReportListCell>(cellIdentForHeight),
                                         kit::Object(kol), kit::Screen::mainScreen().bounds().size.width);
    return kol->height;
}

std::shared_ptr<kit::TableViewCell> XQLiveReportListViewController::cellForRowAtIndexPath(kit::TableView& table,
                                                                                          const kit::IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier(cellIdent, path);
    // Dequeued cells are reused, so the delegate is set on each pass; the content follows in
    // willDisplayCell.
    if (auto report = std::dynamic_pointer_cast<XQLiveReportListCell>(cell))
        report->delegate = std::dynamic_pointer_cast<XQLiveReportListCellDelegate>(kit::sharedFrom(this));
    return cell;
}

void XQLiveReportListViewController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell,
                                                     const kit::IndexPath& path)
{
    // Both the cell type and the row are checked, since the index may no longer have a model; in
    // that case the cell keeps what it shows.
    auto report = dynamic_cast<XQLiveReportListCell*>(&cell);
    auto kol = kolAt(path.row);
    if (report && kol)
        report->fillModel(*kol);
}

void XQLiveReportListViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& path)
{
    auto kol = kolAt(path.row);
    if (!kol)
        return;
    if (auto navigation = navigationController())
        navigation->pushViewController(XQLiveReportDetailViewController::initWithSolve(kol->solve), true);
    XQAnalytics::recordEventVersion2Value("live", "enterReportDetail");
}

// --- Thanks ----------------------------------------------------------------------------------------

void XQLiveReportListViewController::liveReportListCellWillThankWithKol(const ATKolModel& kol)
{
    // The panel covers the whole window rather than this list's view, so without a key window
    // there is nowhere to lay it and the tap does nothing.
    auto window = kit::Window::keyWindow();
    if (!window)
        return;
    auto panel = XQLiveQuickRewardView::initWithKol(kol, giftsArr_);
    panel->delegate = std::dynamic_pointer_cast<XQLiveQuickRewardViewDelegate>(kit::sharedFrom(this));
    panel->setCloseStyle(XQLiveQuickRewardViewCloseStyle::close);
    window->addSubview(panel);
    // The constraints refer to the window, so the panel has to be its subview first.
    kit::makeConstraints(panel, [&](kit::ConstraintMaker& make) { make.edges().equalTo(window); });
    panel->show();
    // Kept weakly: the window's view tree holds the panel, and this reference does not prolong its
    // life.
    rewardView_ = panel;
}

void XQLiveReportListViewController::liveQuickRewardViewWillReward(XQLiveQuickRewardView& panel, const ATKolModel&,
                                                                   const ATGiftModel& gift)
{
    // Payment comes first, so a refusal by the cashier leaves the row, the panel and the server
    // untouched.
    if (!XQCashierService::sharedInstance().pay(gift.amount, nullptr))
        return; // the cashier prompts to recharge; nothing changes
    // The id is copied out of the panel's model, so the callback can still find the row after the
    // panel has gone.
    const int32_t solveId = panel.kolModel().solve.solveId;
    // The row shows the thanks before the server answers. rewardAnswered must take off exactly
    // this amount if the server refuses.
    addAward(solveId, gift.amount);
    auto shown = kit::sharedFrom(static_cast<kit::View*>(&panel));
    KQUtil::showHud(shown);
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    std::weak_ptr<kit::View> weakPanel = shown;
    ATRoomRewardFacade().rewardgiftId(
        gift.giftId, solveId, 0,
        [weak, weakPanel, gift, solveId](std::shared_ptr<ATRoomRewardResult> result, std::optional<kit::Error>,
                                         kit::LazyJson) {
            // Locking keeps the list alive for the length of the call. If it is already gone, the
            // cast yields null and rewardAnswered gets a null list.
            auto self = std::static_pointer_cast<XQLiveReportListViewController>(weak.lock());
            rewardAnswered(self.get(), weakPanel.lock(), gift, solveId, result);
        });
}

// Static, so that an answer can be settled without a list. Example with a gift of 100 on a row at
// 300: payment makes it 400; status 200 leaves 400, another status refunds 100 and returns the row
// to 300, and a null result asks for the first page again.
void XQLiveReportListViewController::rewardAnswered(XQLiveReportListViewController* list,
                                                    const std::shared_ptr<kit::View>& panel, const ATGiftModel& gift,
                                                    int32_t solveId, const std::shared_ptr<ATRoomRewardResult>& result)
{
    // The coin is settled even when the list is gone; the row only while it shows.
    if (panel)
        KQUtil::hideHud(panel);
    if (!result) {
        // The request client told of the failure; whether the server took the thanks is unknown,
        // so the server tells: its profile the balance, its first page the row's amount.
        KQUserManager::sharedInstance().saveUserInfo();
        if (list)
            list->requestFirstPage();
        return;
    }
    // Over the panel while it lies on the window, else over the list.
    if (panel && panel->window())
        KQUtil::showText(result->msg, panel);
    else if (list)
        KQUtil::showText(result->msg, list->view());
    // On 200 the row already holds the amount, so only the member data from the answer remains to
    // be stored.
    if (result->status == 200) {
        saveUserInfo(result->data);
    } else {
        // Refused: nothing was charged, so the deduction made on the device goes back.
        XQCashierService::sharedInstance().refund(gift.amount);
        if (list)
            list->addAward(solveId, -gift.amount);
    }
    // Reached by accepted and refused answers alike; the branch for a null result has returned
    // before.
    XQAnalytics::recordEventVersion2Value("live", "reportGift");
}

void XQLiveReportListViewController::addAward(int32_t solveId, int32_t amount)
{
    // The row is looked up by report id instead of an index remembered from the tap, as the rows
    // may have been reloaded since. If the report is no longer listed, nothing changes.
    const auto& rows = dataSource()->modelArray();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto kol = rows[i].as<ATKolModel>();
        if (!kol || kol->solve.solveId != solveId)
            continue;
        // The model changes before the reload, because the redrawn cell is filled from it. A
        // negative amount undoes an earlier addition.
        kol->solve.awardId += amount;
        tableView()->reloadRowsAtIndexPaths({kit::IndexPath{0, static_cast<int64_t>(i)}},
                                            kit::TableViewRowAnimation::none);
        return;
    }
}
