/*
 * Declares a screen that acts as its own table's data source and delegate and also as the delegate
 * of its avatar cell, whose picture tap arrives at showUserIcon. It keeps a private copy of the
 * profile, so changes in the cache reach the rows only when that copy is renewed.
 */
#pragma once

#include <memory>

#include "kit/ui/TableView.h"

#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"
#include "View/Account/XQUserInfoCells.h"

namespace kit {
class Image;
}
class XQActionSheetView;

// "用户详情": the member's own profile (avatar, nickname, sex, signature, invite code), each row
// leading to its editor or viewer. It shows the profile cache each time it appears.
class XQUserInfoViewController final : public XQViewController,
                                       public kit::TableViewDataSource,
                                       public kit::TableViewDelegate,
                                       public XQUserInfoIconCellDelegate {
public:
    // Creates the table on first use; the accessors below it only return what is already held.
    std::shared_ptr<kit::TableView> tableView();
    const ATUsersModel& userInfo() const { return userInfo_; }
    // Null until the avatar cell has been built.
    std::shared_ptr<kit::Image> headerImage() const { return headerImage_; }
    std::shared_ptr<XQActionSheetView> actionSheetView() const { return actionSheetView_; }
    void showUserIcon() override;
    void modifyUserAvator() {}

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    // The constructor is protected, so instances come from kit::create, which gives the shared
    // ownership that tableView() relies on.
    friend class kit::Creation;
    XQUserInfoViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void openPhotoSheet();
    void openInviteCode();
    ATUsersModel userInfo_;
    std::shared_ptr<kit::TableView> tableView_;
    std::shared_ptr<kit::Image> headerImage_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
    // Height of the signature row; 0 means not measured yet, and heightForRowAtIndexPath then
    // fills it in.
    double height_ = 0;
};
