#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/Routes/PublishRoutes.h"
#include "View/Base/XQLessStyleCell.h"
#include "View/Base/XQSimpleStyleCell.h"
#include "View/ClockIn/XQClockInMainPageHeaderView.h"
#include "api/clockIn/ATClockInDetailModel.h"
#include "api/clockIn/ATClockInModel.h"
#include "kit/base/Date.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class Timer;
} // namespace kit
class XQClockInMainPageExtendView;
class XQIconLabel;
class XQMarqueeCell;

// The main page of one clock-in: the header with the check-in button as the list's header, then six
// sections (the ranking title, the first places, the member's own place, the marquee of the newest
// records, the hottest records and the paged newest records) under a transparent bar that fades in
// as the list scrolls up. Everything draws from the page's cache record (one per clock-in and
// member) before the network answers. The marquee moves on every 4.0 s while the page is visible.
class XQClockInMainViewController final : public XQTableViewController,
                                          public XQClockInMainPageHeaderViewDelegate,
                                          public XQPublishClockInViewControllerDelegate,
                                          public XQSimpleStyleCellDelegate,
                                          public XQLessStyleCellDelegate {
public:
    static constexpr const char* kClockInDetailModelKey = "clockInDetailModelKey";
    static constexpr const char* kClockInDateKey = "clockInDateKey";
    static constexpr double kMarqueeInterval = 4.0;
    enum Section : int64_t { rankTitle = 0, topPlaces = 1, ownPlace = 2, marquee = 3, hottest = 4, newest = 5 };

    static std::shared_ptr<XQClockInMainViewController> initWithClockInModel(const ATClockInModel& clockInModel);
    static std::shared_ptr<XQClockInMainViewController> initWithClockInId(int64_t clockInId);
    ~XQClockInMainViewController() override;

    int64_t clockInId() const { return clockInId_; }
    // The cached detail, or none before the first page of the first visit.
    std::shared_ptr<ATClockInDetailModel> detail();
    bool clockedInToday();

    const std::shared_ptr<XQClockInMainPageHeaderView>& mainPageHeaderView() const { return mainPageHeaderView_; }
    const std::shared_ptr<XQMarqueeCell>& quickCell() const { return quickCell_; }
    const std::shared_ptr<XQIconLabel>& navTitleLabel() const { return navTitleLabel_; }
    const std::shared_ptr<kit::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<XQClockInMainPageExtendView>& moreView() const { return moreView_; }
    int64_t currentIndex() const { return currentIndex_; }
    void setCurrentIndex(int64_t index) { currentIndex_ = index; }
    bool isMarqueeRunning() const;

    void resetTimer();
    void quickMarqueeTimerExec();
    void enterRankDetail();
    void moreButtonTaped();
    // Sets a view's alpha from the list's offset (divided by max itself, as the bar has always faded).
    static void changeAlpha(kit::View& view, double offset, double min, double max, bool directUp);

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void tapBackButton() override;

    // The list.
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void willDisplayCell(kit::TableView& tableView, kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // The header.
    void clockInMainPageHeaderViewWillConfirm() override;
    void clockInMainPageHeaderViewDidConfirm() override;
    // The publish screen.
    void publishClockInViewControllerDidCancel(bool remind, kit::Date date) override;
    void publishClockInViewControllerDidSucceed(const ATTrendModel& trend) override;
    // The grids.
    void simpleViewTaped(int64_t index) override;
    void simpleViewTapedModel(XQSimpleStyleCell&, const ATTrendCoterieModel&) override {}
    void favTaped(const std::shared_ptr<ATTrendModel>& model) override;
    void didSelected(const std::shared_ptr<ATTrendModel>& model) override;
    void enterMyPage(const ATUsersModel& user) override;

    std::shared_ptr<kit::View> sectionOneHeaderView();
    std::shared_ptr<kit::View> sectionTwoHeaderView();
    std::shared_ptr<kit::View> sectionHotHeaderView();
    std::shared_ptr<kit::View> sectionNewestHeaderView();

protected:
    friend class kit::Creation;
    XQClockInMainViewController(int64_t clockInId, std::optional<ATClockInModel> clockInModel);
    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupNavBar();
    void layoutNavBar();
    void setupTableView();
    void applyNavTitle();
    void applyTint(kit::Color color);
    void stopTimer();
    void updateAfterClockIn(const std::optional<ATTrendModel>& record);
    void insertNewRecord(const ATTrendModel& record);
    // A quick check-in the server refused or never heard of: the page as it was before the tap.
    void takeBackQuickClockIn(const std::string& message);
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen);
    std::vector<ATTrendCoterieModel> hotList();
    std::vector<ATTrendCoterieModel> shortList();
    bool hasOwnPlace();

    int64_t clockInId_ = 0;
    std::optional<ATClockInModel> openedWith_;
    std::shared_ptr<XQClockInMainPageHeaderView> mainPageHeaderView_;
    std::shared_ptr<kit::Timer> timer_;
    bool showNavWhenDisappear_ = true;
    std::shared_ptr<XQMarqueeCell> quickCell_;
    int64_t currentIndex_ = 0;
    std::shared_ptr<XQClockInMainPageExtendView> moreView_;
    std::shared_ptr<kit::View> sectionOneHeaderView_;
    std::shared_ptr<kit::View> sectionTwoHeaderView_;
    std::shared_ptr<kit::View> sectionHotHeaderView_;
    std::shared_ptr<kit::View> sectionNewestHeaderView_;
    std::shared_ptr<XQIconLabel> navTitleLabel_;
    std::shared_ptr<kit::Button> moreButton_;
    // The page as it stood before a quick check-in counted at the tap, until the server took the
    // record (a refusal puts it back).
    struct BeforeCheckIn {
        ATClockInDetailModel detail;
        kit::Object date;
    };
    std::optional<BeforeCheckIn> beforeQuickCheckIn_;
    // A picture check-in waits for its publish before its flag and date are stored.
    bool pictureCheckInPending_ = false;
    // The tap of a quick check-in already counted it; a publish afterwards only adds its record.
    bool countedAtTap_ = false;
};
