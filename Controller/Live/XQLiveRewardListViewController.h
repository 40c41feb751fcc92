#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/room/ATRoomModel.h"
#include "api/room/ATRewardTopModel.h"
#include "ui/XQTableViewController.h"

// One reward ranking of a room: type 0 the overall ranking, 1 the day's. The first three rows
// take the medal cell, the rest the plain cell with the place number; the kind follows the row,
// not the place the server sends. A tap opens the member's page. Pages follow "lastId"; the first
// page of each room and type is cached.
class XQLiveRewardListViewController final : public XQTableViewController {
public:
    static constexpr const char* medalCellIdent = "XQLiveRewardListMedalCell";
    static constexpr const char* commonCellIdent = "XQLiveRewardListCell";
    static constexpr int64_t kMedalRows = 3;

    static std::shared_ptr<XQLiveRewardListViewController> initWithRoom(const ATRoomModel& room, int64_t type);

    const ATRoomModel& roomModel() const { return roomModel_; }
    int64_t rankType() const { return rankType_; }

    // Content and indicator insets of `bottom` at the bottom and none elsewhere: the list lies
    // under the ranking's title bar, its lowest part below the screen.
    void setBottomInsetOnly(double bottom);

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQLiveRewardListViewController(ATRoomModel room, int64_t type);
    void viewDidLoad() override;

private:
    std::shared_ptr<ATRewardTopModel> rowAt(int64_t row);

    ATRoomModel roomModel_;
    int64_t rankType_ = 0;
};
