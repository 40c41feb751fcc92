#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewController.h"

// The clock-ins one member joined ("我的打卡" / "TA的打卡"), paged from /clockIn/my; a row opens
// the clock-in's main page.
class XQPersonalClockInViewController final : public XQTableViewController {
public:
    static constexpr const char* reuseIdentifier = "XQClockInListCellIdent";
    static std::shared_ptr<XQPersonalClockInViewController> initWithUserInfo(const ATUsersModel& userInfo);
    // Makes the screen reachable by name: "userInfo".
    static void registerScreens();

    const ATUsersModel& userInfo() const { return userInfo_; }
    // Each member's list keeps its own first page.
    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQPersonalClockInViewController(ATUsersModel userInfo)
        : XQTableViewController(kit::TableViewStyle::plain), userInfo_(std::move(userInfo))
    {
    }
    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
};
