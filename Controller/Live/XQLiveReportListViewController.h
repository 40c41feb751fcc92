#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Gift/XQLiveQuickRewardView.h"
#include "View/Live/XQLiveReportListCell.h"
#include "api/room/ATGiftModel.h"
#include "api/room/ATRoomRewardFacade.h"
#include "api/users/ATKolModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewController.h"

// "提问报告": the logged-in member's consulting reports, one row per report, paged by "lastId" (20 a
// page) with the first page kept per member. A row opens its report page; "感谢主播" lays the gifts
// of the first page over the key window, and each gift chosen there is paid through the cashier,
// added to the row's thanks at once and sent with roomId 0. A refused thanks gives the coin back and
// takes the amount off the row again with the server's message; a failed one takes it off the row
// and reads the profile again (whether the server charged is unknown).
class XQLiveReportListViewController final : public XQTableViewController,
                                             public XQLiveReportListCellDelegate,
                                             public XQLiveQuickRewardViewDelegate {
public:
    static constexpr const char* cellIdent = "XQLiveReportListCell";
    static constexpr const char* cellIdentForHeight = "XQLiveReportListCellForHeight";
    static constexpr int32_t kPageLimit = 20;

    static std::shared_ptr<XQLiveReportListViewController> initWithUser(const ATUsersModel& user);

    const ATUsersModel& userInfo() const { return userInfo_; }
    const std::vector<ATGiftModel>& giftsArr() const { return giftsArr_; }
    // The row at `row` of the list, or null.
    std::shared_ptr<ATKolModel> kolAt(int64_t row);
    // The panel laid over the key window by the latest thanks tap (null once it is gone).
    std::shared_ptr<XQLiveQuickRewardView> rewardView() const { return rewardView_.lock(); }

    // --- List ------------------------------------------------------------------------------------------
    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // --- Thanks ----------------------------------------------------------------------------------------
    void liveReportListCellWillThankWithKol(const ATKolModel& kol) override;
    void liveQuickRewardViewWillReward(XQLiveQuickRewardView& view, const ATKolModel& kol,
                                       const ATGiftModel& gift) override;
    void liveQuickRewardViewClosedWithoutReward() override {}

protected:
    friend class kit::Creation;
    explicit XQLiveReportListViewController(ATUsersModel user);
    void viewDidLoad() override;

private:
    // Adds `amount` to the thanks of the first row of the report and redraws that row.
    void addAward(int32_t solveId, int32_t amount);
    // Settles one thanks' answer: the coin always, the row of `list` when it is still there.
    static void rewardAnswered(XQLiveReportListViewController* list, const std::shared_ptr<kit::View>& panel,
                               const ATGiftModel& gift, int32_t solveId, const std::shared_ptr<ATRoomRewardResult>& result);

    std::vector<ATGiftModel> giftsArr_;
    ATUsersModel userInfo_;
    std::weak_ptr<XQLiveQuickRewardView> rewardView_;
};
