/*
 * Declares the container that joins two ranking lists, a pager and a title bar for one clock-in.
 * It acts as delegate of both the title bar and the pager, which is how a change in one reaches
 * the other. The lists and the pager exist only once setup has run, while the title bar is made on
 * demand.
 */
#pragma once

#include <memory>

#include "View/News/VCTitleScrollView.h"
#include "api/clockIn/ATClockInModel.h"
#include "ui/XQMutliViewController.h"
#include "ui/XQViewController.h"

// Forward declaration only: code that uses the lists returned below has to include their own
// header.
class XQClockInRankViewController;

// "打卡排行榜": the leaderboards of one clock-in on two paged tabs, "全部" and "关注", under a
// 140 × 44 title bar. It opens by sliding to "关注".
class XQClockInRankMergedViewController final : public XQViewController,
                                                public VCTitleScrollViewDelegate,
                                                public XQMutliViewControllerDelegate {
public:
    static constexpr double kSelectAreaWidth = 140;
    static constexpr double kSelectAreaHeight = 44;

    static std::shared_ptr<XQClockInRankMergedViewController> initWithClockIn(const ATClockInModel& clockIn);

    const std::shared_ptr<XQClockInRankViewController>& allController() const { return allController_; }
    const std::shared_ptr<XQClockInRankViewController>& followController() const { return followController_; }
    const std::shared_ptr<XQMutliViewController>& multiController() const { return multiController_; }
    const ATClockInModel& clockInModel() const { return clockInModel_; }
    // Not const, unlike the other accessors, because the first call creates the bar and stores it.
    std::shared_ptr<VCTitleScrollView> titleScrollView();

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    explicit XQClockInRankMergedViewController(ATClockInModel clockIn) : clockInModel_(std::move(clockIn)) {}
    // Fills both lists and the pager; until then their accessors return null pointers.
    void setup() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<XQClockInRankViewController> allController_;
    std::shared_ptr<XQClockInRankViewController> followController_;
    std::shared_ptr<XQMutliViewController> multiController_;
    // Set at construction; setup takes the clockInId for both lists from it.
    ATClockInModel clockInModel_;
    // Stays null until the first titleScrollView() call, so go through that method and not through
    // the field.
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
};
