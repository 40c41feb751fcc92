#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KQUser.h"
#include "ui/XQTableViewController.h"

class XQEmbeddedSearch;

// "关注的物品": the logged-in member's followed goods, 20 a page, each with its latest update and
// the unseen count. A tap hides the row's badge and opens the goods page. The common search heads
// the table ("搜索其他物品", opening on its goods tab). The member is read once, when the screen is
// made; the first page is kept per member.
class XQFollowedGoodsUpdateViewController final : public XQTableViewController {
public:
    static constexpr int32_t kPageLimit = 20;

    static std::shared_ptr<XQFollowedGoodsUpdateViewController> init();

    const std::shared_ptr<KQUser>& userInfo() const { return userInfo_; }
    const std::shared_ptr<XQEmbeddedSearch>& searchController() const { return searchController_; }
    const std::string& cellIdentifier() const { return cellIdentifier_; }

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFirstPage() override;
    void requestNextPage() override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQFollowedGoodsUpdateViewController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::optional<int32_t> memberId() const;

    std::shared_ptr<KQUser> userInfo_;
    std::shared_ptr<XQEmbeddedSearch> searchController_;
    std::string cellIdentifier_;
};
