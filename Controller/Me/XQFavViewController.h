#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Me/XQFavPostsCell.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQTableViewController.h"

// What one member liked: trends (type 0) or posts (type 1), paged from /users/myFav; a row opens
// the item, an avatar the author's page. Screens open on the navigation of `topViewController`.
class XQFavViewController final : public XQTableViewController, public XQFavPostsCellDelegate {
public:
    static std::shared_ptr<XQFavViewController> initWithUserInfo(const ATUsersModel& userInfo, int32_t type);

    const ATUsersModel& userInfo() const { return userInfo_; }
    int32_t type() const { return type_; }
    // Each member's list of each type keeps its own first page.
    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void enterMyPage(const ATUsersModel& member) override;
    void tapBackButton() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQFavViewController(ATUsersModel userInfo, int32_t type) : userInfo_(std::move(userInfo)), type_(type) {}
    void viewDidLoad() override;

private:
    void pushOnTop(std::shared_ptr<kit::ViewController> screen);

    ATUsersModel userInfo_;
    int32_t type_ = 0;
};
