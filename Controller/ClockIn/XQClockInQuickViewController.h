/*
 * Declares a list screen that is also the delegate of its own rows: the table overrides supply and
 * size the rows, and the delegate overrides answer taps inside them. Both sides depend on the
 * clock-in id, which also names the cache record, so it should be settled before the view loads.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "View/Trends/XQThrendsCell.h"
#include "ui/XQTableViewController.h"

// "打卡记录": the check-in records of one clock-in, page by page, each as a trend row measured once.
// Its cache record is its own per clock-in.
class XQClockInQuickViewController final : public XQTableViewController, public XQThrendsCellDelegate {
public:
    // Registration and dequeuing must use this same identifier; the off-screen measuring cell has
    // a separate one.
    static constexpr const char* kCellIdent = "XQTrendsCellIdent";

    static std::shared_ptr<XQClockInQuickViewController> initWithClockId(int64_t clockInId);

    int64_t clockInId() const { return clockInId_; }
    // Changes the cache name at once, but starts no request and does not clear rows already
    // loaded.
    void setClockInId(int64_t clockInId) { clockInId_ = clockInId; }

    std::string cacheFileName() override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    void fav(const std::shared_ptr<ATTrendModel>& trend) override;
    void enterMyPage(const ATUsersModel& user) override;
    void enterTagsPage(const ATTagModel& tag) override;
    void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) override;
    void enterGoodsDetail(const ATGoodsModel& goods) override;
    // Deliberately empty override: a tap on the clock-in inside a row opens nothing from this
    // list.
    void enterClockInMainPage(const ATClockInModel&) override {}

protected:
    friend class kit::Creation;
    explicit XQClockInQuickViewController(int64_t clockInId) : clockInId_(clockInId) {}
    void viewDidLoad() override;

private:
    // Null when the index is outside the loaded records.
    std::shared_ptr<ATTrendCoterieModel> rowAt(int64_t row);
    void push(const std::shared_ptr<kit::ViewController>& screen);

    int64_t clockInId_ = 0;
};
