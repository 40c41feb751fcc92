#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/users/ATUsersStatusModel.h"
#include "ui/XQTableViewController.h"

// One list of members, by kind: 0 "新的粉丝" (the member's new fans above all fans), 1 "关注" (whom
// the member follows), 2 "粉丝" (the member's fans, new ones first), 3 and 4 "喜欢TA的" (who liked
// the trend or the post `userId`). Rows are XQFansListCell with the follow button; a row opens the
// member's page. The first page is kept per kind, listed id and logged-in member.
class XQFansListViewController final : public XQTableViewController {
public:
    static constexpr const char* kCellIdentifier = "XQFansListCell";

    static std::shared_ptr<XQFansListViewController> initWithTypeId(uint64_t type, int64_t userId);
    // Registers the typed route (XQFansListRoute), also reachable by name.
    static void registerScreens();
    // The title of a kind; empty outside 0 to 4.
    static std::string titleForType(uint64_t type);

    uint64_t type() const { return type_; }
    int64_t userId() const { return userId_; }
    const std::vector<std::shared_ptr<ATUsersStatusModel>>& newFansArray() const { return newFansArray_; }
    bool hasNewFansSection() const { return type_ == 0 || type_ == 2; }

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void tapBackButton() override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQFansListViewController(uint64_t type, int64_t userId);
    void viewDidLoad() override;

private:
    std::shared_ptr<ATUsersStatusModel> rowAt(const kit::IndexPath& path);

    uint64_t type_;
    int64_t userId_;
    std::vector<std::shared_ptr<ATUsersStatusModel>> newFansArray_;
};
