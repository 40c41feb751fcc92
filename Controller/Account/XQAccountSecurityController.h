#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/TableView.h"

#include "api/users/ATUnionModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"
#include "View/Account/XQAccountSecurityCells.h"

namespace kit {
class NavigationController;
}

// "帐号与安全": how the member signs in (the mobile number, the password, WeChat, QQ and Weibo) and
// the ways to change it. One instance for the life of the application; it shows the profile cache
// each time it appears.
class XQAccountSecurityController final : public XQViewController,
                                          public kit::TableViewDataSource,
                                          public kit::TableViewDelegate,
                                          public XQAccountSecuritySociaCellDelegate {
public:
    static std::shared_ptr<XQAccountSecurityController> sharedInstance();
    static void resetForTesting();

    std::shared_ptr<kit::TableView> tableView();
    // The cached profile and bound accounts.
    void updateData();
    // updateData, then the table again.
    void reloadData() override;
    // The first binding of `type` ("weixin", "qq", "weibo"), 0 for none.
    int32_t isUnion(const std::string& type) const;
    bool mobileIsHave() const;

    void weixinLogin() override;
    void qqLogin() override;
    void sinaLogin() override;
    void tapBackButton() override;

    // kit::TableViewDataSource / kit::TableViewDelegate
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQAccountSecurityController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void startBinding(const char* analyticsValue, const char* platformName, const char* type);

    ATUsersModel userInfo_;
    std::optional<std::vector<ATUnionModel>> unionList_;
    std::shared_ptr<kit::TableView> tableView_;
};
