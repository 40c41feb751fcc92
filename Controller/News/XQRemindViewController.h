#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/sell/ATSellModel.h"
#include "ui/XQTableViewController.h"

// "我的提醒": the releases the member asked to be reminded of, "未发售" (to come, the answer's
// `oldList`) above "已发售" (released, the paged `list`). A row opens its release; with none the
// screen invites the member to the calendar. The released rows of the last visit are kept per
// member ("XQRemindViewController_<userId>").
class XQRemindViewController final : public XQTableViewController {
public:
    static constexpr int32_t kPageLimit = 20;
    static constexpr double kRowHeight = 102;

    static std::shared_ptr<XQRemindViewController> init();

    const std::vector<ATSellModel>& oldSellListArray() const { return oldSellListArray_; }
    std::vector<std::shared_ptr<ATSellModel>> releasedRows();

    void seeButtonTaped();
    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void tapBackButton() override;

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQRemindViewController() = default;
    void viewDidLoad() override;

private:
    std::shared_ptr<ATSellModel> modelAt(const kit::IndexPath& indexPath);
    std::shared_ptr<kit::View> strip(const std::string& text);
    std::shared_ptr<kit::View> emptyState();

    std::vector<ATSellModel> oldSellListArray_;
};
