#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "api/clockIn/ATClockInUsersModel.h"
#include "ui/XQTableViewController.h"

// One leaderboard of a clock-in: type 0 every member, type 1 the members the viewer follows. The
// viewer's own row (named "我") stands above the list when the first page names a member. The
// first page is cached per clock-in, type and member.
class XQClockInRankViewController final : public XQTableViewController {
public:
    static constexpr const char* kRankCellIdent = "XQClockInUserRankCell";

    static std::shared_ptr<XQClockInRankViewController> initWithClockInId(int64_t clockInId, int64_t type);

    int64_t clockInId() const { return clockInId_; }
    int64_t type() const { return type_; }
    const std::optional<ATClockInUsersModel>& myRank() const { return myRank_; }

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    std::string cacheFileName() override;
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQClockInRankViewController(int64_t clockInId, int64_t type);
    void viewDidLoad() override;

private:
    std::shared_ptr<ATClockInUsersModel> rowAt(int64_t row);

    int64_t clockInId_ = 0;
    int64_t type_ = 0;
    std::optional<ATClockInUsersModel> myRank_;
};
