#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/sell/ATSellModel.h"
#include "ui/XQTableViewController.h"

// The releases of one month as a vertical timeline (one page of /sell/list with "sellTime"
// "YYYYMM"), kept in the record "XQSellCanendarListController<year><month>"; the day shows once
// per run of rows of one day. A member's tap opens the release; a guest gets the login box.
class XQSellCanendarListController final : public XQTableViewController {
public:
    static std::shared_ptr<XQSellCanendarListController> initWithYear(int year, int month);

    int year() const { return year_; }
    int month() const { return month_; }
    bool cacheIsNull() const { return cacheIsNull_; }
    const std::shared_ptr<kit::View>& emptyView() const { return emptyView_; }
    const std::shared_ptr<kit::View>& topLine() const { return topLine_; }
    std::vector<std::shared_ptr<ATSellModel>> rows();

    // "%04d%02d".
    static std::string sellTimeText(int year, int month);
    void updateWithYear(int year, int month);
    void scrollToSellModel(const ATSellModel& sell);
    bool isDotHidden(const kit::IndexPath& indexPath);

    std::string cacheFileName() override;
    bool isRootViewController() override { return false; }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQSellCanendarListController(int year, int month) : year_(year), month_(month) {}
    void viewDidLoad() override;

private:
    std::shared_ptr<ATSellModel> rowAt(int64_t row);
    void buildEmptyView();

    int year_ = 0;
    int month_ = 0;
    bool cacheIsNull_ = false;
    std::shared_ptr<kit::View> emptyView_;
    std::shared_ptr<kit::View> topLine_;
};
