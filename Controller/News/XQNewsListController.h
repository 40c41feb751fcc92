#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Base/XQNewsBaseCell.h"
#include "api/news/ATNewsAndSellModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

// The feed of one news category: articles mixed with releases as the server sends them, paged
// through /news/list (limit 20, "newsTitleId"), its first page kept per category in the record
// "XQNewsListController_<id>" (with the time of the last timed refresh under "UPDATETIME"),
// refreshed when it is shown or the app comes back after more than ten minutes. A row opens the
// article, the release calendar on that release's month, or the linked goods page.
class XQNewsListController final : public XQTableViewController, public XQNewsBaseCellDelegate {
public:
    static constexpr double kRefreshInterval = 600;
    static constexpr int32_t kPageLimit = 20;

    static std::shared_ptr<XQNewsListController> initWithNewsTypeId(int32_t typeId);

    int32_t typeId() const { return typeId_; }
    bool isRequestedFirstPage() const { return isRequestedFirstPage_; }
    // The rows shown (the record's list).
    std::vector<std::shared_ptr<ATNewsAndSellModel>> rows();

    std::string cacheFileName() override;
    bool needUpdate();
    void updateLastUpdateTime();
    void updateIfNeed();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void beginRefresh() override;
    void requestFinished() override;
    std::optional<double> heightForHeaderInSection(kit::TableView& t, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& t, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void gotoGoodsDetail(int64_t goodsId, const std::string& title) override;

protected:
    friend class kit::Creation;
    explicit XQNewsListController(int32_t typeId);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<ATNewsAndSellModel> rowAt(int64_t row);
    void push(const std::shared_ptr<kit::ViewController>& screen);

    int32_t typeId_ = 0;
    bool isRequestedFirstPage_ = false;
    bool pulledDownForFirstLoad_ = false;
    kit::ObserverToken foregroundToken_;
};
