/*
 * Keeps the state of a calendar that is paged by month: the shown year and month, and the first
 * and last month that can be shown. Page numbers are not chosen freely but computed from those
 * months, so moving the first month shifts the index of a month that stays selected. The title,
 * the month picker and the scroll area report back through the delegate interfaces the class
 * implements. Child lists, views and snapshots are held by shared pointers, and objects come from
 * the static factories because the constructor is protected.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "View/News/XQMonthPickerView.h"
#include "View/News/XQSellTitleView.h"
#include "api/sell/ATSellModel.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class ImageView;
} // namespace kit
class XQSellCanendarListController;

// The release calendar: one month of releases at a time within the configured range. The year bar
// (navigation title), the month picker under the bar and a paged area with one month list per
// month of the shown year move together; only the selected month's list is live, its neighbours
// are snapshots taken 0.25 s after each selection. Members get "我的提醒" on the right.
class XQSellCalendarController final : public XQViewController,
                                       public XQSellTitleViewDelegate,
                                       public XQMonthPickerViewDelegate,
                                       public kit::ScrollViewDelegate {
public:
    static constexpr double kMonthPickerHeight = 85;
    static constexpr double kSnapshotDelay = 0.25;
    static constexpr double kScrollGuard = 0.3;

    static std::shared_ptr<XQSellCalendarController> init();
    static std::shared_ptr<XQSellCalendarController> initWithSellMode(const ATSellModel& sell);

    // Refers to the member itself, so the reference is valid only while the controller lives.
    const std::optional<ATSellModel>& sellModel() const { return sellModel_; }
    int currentYear() const { return currentYear_; }
    int currentMonth() const { return currentMonth_; }
    int bMonth() const { return bMonth_; }
    int eMonth() const { return eMonth_; }
    // Both ends count: months 3 to 12 give 12 + 1 - 3 = 10 pages, and the defaults 1 and 12 give
    // 12.
    int monthCount() const { return eMonth_ + 1 - bMonth_; }
    // Zero-based: with bMonth_ 3, May is page 5 - 3 = 2. Before a month is set, currentMonth_ is 0
    // and the result is negative, so it must not be used as an index then.
    int curPage() const { return currentMonth_ - bMonth_; }
    int lastPage() const { return lastPage_; }
    bool notInvokeScroll() const { return notInvokeScroll_; }
    // Returned by value, so a caller keeps the list alive even if the controller switches to
    // another one.
    std::shared_ptr<XQSellCanendarListController> currentController() const { return currentController_; }
    const std::vector<std::shared_ptr<XQSellCanendarListController>>& controllerArray() const { return controllerArray_; }
    std::shared_ptr<XQMonthPickerView> monthPickerView();
    const std::shared_ptr<XQSellTitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<kit::ScrollView>& mainScrollView() const { return mainScrollView_; }
    const std::shared_ptr<kit::Button>& saveButtom() const { return saveButtom_; }
    const std::shared_ptr<kit::ImageView>& leftScreenShotImageView() const { return leftScreenShotImageView_; }
    const std::shared_ptr<kit::ImageView>& rightScreenShotImageView() const { return rightScreenShotImageView_; }

    void yearUpdate(int year) override;
    void monthDidChanged(int month) override;
    void jumpYear(bool next) override;
    void tapBackButton() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;

    void initSubControllers();
    void selectPage(int page);
    void setOffsetX(double x);
    void updateImageWithPage(int page, const std::shared_ptr<kit::ImageView>& imageView);

protected:
    friend class kit::Creation;
    // Reached through kit::Creation, the friend above; the model is taken by value and moved in.
    XQSellCalendarController(std::optional<ATSellModel> sell) : sellModel_(std::move(sell)) {}
    void viewDidLoad() override;

private:
    void computeMonths();
    void openOnNearestMonth();
    double pageWidth() const;

    std::optional<ATSellModel> sellModel_;
    int openYear_ = 0;
    int openMonth_ = 0;
    int currentYear_ = 0;
    int currentMonth_ = 0;
    // Until a range is set, the whole year is open.
    int bMonth_ = 1;
    int eMonth_ = 12;
    // Starts at -1, which equals no valid page, so a comparison with page 0 does not match by
    // accident.
    int lastPage_ = -1;
    bool notInvokeScroll_ = false;
    uint64_t scrollSerial_ = 0;
    std::shared_ptr<kit::ImageView> leftScreenShotImageView_;
    std::shared_ptr<kit::ImageView> rightScreenShotImageView_;
    std::shared_ptr<XQSellCanendarListController> currentController_;
    std::shared_ptr<XQMonthPickerView> monthPickerView_;
    std::shared_ptr<XQSellTitleView> titleView_;
    std::vector<std::shared_ptr<XQSellCanendarListController>> controllerArray_;
    std::shared_ptr<kit::ScrollView> mainScrollView_;
    std::shared_ptr<kit::Button> saveButtom_;
};
