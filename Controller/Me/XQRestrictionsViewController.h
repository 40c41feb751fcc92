#pragma once

#include <memory>
#include <optional>

#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Label;
}

// The blacklist ("黑名单"): the members the logged-in member restricted, each with "取消限制";
// a row opens the member's page, a lift reloads the first page. Cached under the member's id.
class XQRestrictionsViewController final : public XQTableViewController {
public:
    static std::shared_ptr<XQRestrictionsViewController> initWithStyle(kit::TableViewStyle style);
    static constexpr const char* identCell = "identCell";

    std::shared_ptr<kit::Label> emptyLabel();
    std::string cacheFileName() override;

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQRestrictionsViewController(kit::TableViewStyle style) : XQTableViewController(style) {}
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<kit::Label> emptyLabel_;
    kit::ObserverToken cancelRestriction_;
};
