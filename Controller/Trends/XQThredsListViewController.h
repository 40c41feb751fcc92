#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "View/Trends/XQMuchEnterCellDelegate.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsAttendTopicCell.h"
#include "kit/base/Date.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Previewing.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
}
class XQTrendsEnterWindow;

// The trends home: told when a page of the follow feed comes back empty.
class XQThredsListViewControllerDelegate {
public:
    virtual ~XQThredsListViewControllerDelegate() = default;
    virtual void changeToHot() = 0;
};

// One list screen behind three feeds: 0 the follow feed (page 0 of the trends home), 1 the trends
// of one hot category, 2 the logged-in member's own trends. It pages through its endpoint, keeps the
// first page in a named cache record, refreshes the follow feed by itself after 300 s on screen,
// slides a new-content tip down after a first page that reports new trends, hands the home to the
// hot page when the follow feed comes back empty and takes in the member's newly published trend.
// `mixedArray` (the rows without followed-goods notices) is the live list that the detail container
// opened from the list walks through.
class XQThredsListViewController final : public XQTableViewController,
                                         public XQThrendsCellDelegate,
                                         public XQTrendsAttendTopicCellDelegate,
                                         public XQTrendsDetailRootViewControllerDelegate,
                                         public XQMuchEnterCellDelegate,
                                         public kit::ViewControllerPreviewingDelegate {
public:
    static constexpr double kRefreshInterval = 300;

    static std::shared_ptr<XQThredsListViewController> init();
    static std::shared_ptr<XQThredsListViewController> initWithType(int64_t type, int64_t unionId, std::string title);

    int64_t type() const { return type_; }
    int64_t unionId() const { return unionId_; }
    const std::shared_ptr<XQTrendCoterieList>& mixedArray() const { return mixedArray_; }
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController() const
    {
        return trendsDetailRootViewController_;
    }
    bool isInMainScreen() const { return isInMainScreen_; }
    void setIsInMainScreen(bool value);
    bool doingUpdateTip() const { return doingUpdateTip_; }
    std::weak_ptr<XQThredsListViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQThredsListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& newestId() const { return newestId_; }
    int32_t newTrendsCount() const { return newTrendsCount_; }
    std::shared_ptr<kit::View> emptyView();
    std::shared_ptr<kit::Button> updateTipView();

    void updateIfNeed();
    void updateLastUpdateTime();
    void addTrendsModel(const ATTrendModel& trend);
    void setTrendModelArray(const std::vector<kit::Object>& rows);
    void reportOK();
    // The rows of the table (section 1) as models.
    std::shared_ptr<ATTrendCoterieModel> rowAt(size_t row) const;
    size_t rowCount() const;

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void beginRefresh() override {}
    void reloadData() override;

    // --- Rows, taps and navigation ------------------------------------------------------------------
    static bool isTrendsType(int64_t kind);
    void cellTaped(int64_t index, int64_t trendType, bool showKeyboard);
    void unifiedPush(const std::shared_ptr<kit::ViewController>& screen);

    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override
    {
        (void)tableView;
        return 2;
    }
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didEndDisplayingCell(kit::TableView& tableView, kit::TableViewCell& cell,
                              const kit::IndexPath& indexPath) override;

    // XQThrendsCellDelegate
    void fav(const std::shared_ptr<ATTrendModel>& trend) override;
    void enterMyPage(const ATUsersModel& user) override;
    void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) override;
    void enterDetail(XQThrendsCell& cell) override;
    void enterTagsPage(const ATTagModel& tag) override;
    void enterGoodsDetail(const ATGoodsModel& goods) override;
    // Opens the clock-in's page (a titled stand-in while none is registered).
    void enterClockInMainPage(const ATClockInModel& clockIn) override;
    // XQMuchEnterCellDelegate: the publish session starts from the entry, and the publish entry
    // window opens with the entry's description.
    void entryButtonTaped(int64_t entryId, const std::string& desc) override;
    // The publish entry window, made on first use.
    std::shared_ptr<XQTrendsEnterWindow> enterWidow();
    // XQTrendsAttendTopicCellDelegate
    void favPosts(const std::shared_ptr<ATPostsModel>& post) override;
    void enterForum(const ATForumModel& forum) override;
    void enterPostsDetailShowKeyboard(const std::shared_ptr<ATPostsModel>& post) override;
    // XQTrendsDetailRootViewControllerDelegate
    void requestNextPageFormTrendDetailRootView() override;
    void deleteTrendCoterieType(int64_t type, int64_t unionId) override;
    void scrollToTrend(int64_t index) override;
    // kit::ViewControllerPreviewingDelegate
    std::shared_ptr<kit::ViewController> previewingContextViewControllerForLocation(
        kit::ViewControllerPreviewing& context, kit::Point location) override;
    void previewingContextCommitViewController(kit::ViewControllerPreviewing& context,
                                               const std::shared_ptr<kit::ViewController>& controller) override;

protected:
    friend class kit::Creation;
    XQThredsListViewController(int64_t type, int64_t unionId, std::string title);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showUpdateTip();
    double heightOfTrendRow(const std::shared_ptr<ATTrendCoterieModel>& row);
    double heightOfPostRow(const std::shared_ptr<ATTrendCoterieModel>& row);
    std::shared_ptr<kit::ViewController> topNavigationScreen() const;

    int64_t type_ = 0;
    int64_t unionId_ = 0;
    std::string title_;
    kit::Date startTime_ = 0;
    bool isInMainScreen_ = false;
    bool doingUpdateTip_ = false;
    bool reloadTrendsDetailRootView_ = false;
    bool firstPageArrived_ = false; // a first page was parsed since the last requestFinished
    std::string newestId_;
    int32_t newTrendsCount_ = 0;
    std::shared_ptr<XQTrendCoterieList> mixedArray_ = std::make_shared<XQTrendCoterieList>();
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController_;
    std::shared_ptr<XQTrendsEnterWindow> enterWidow_;
    std::weak_ptr<XQThredsListViewControllerDelegate> delegate_;
    std::shared_ptr<kit::View> emptyView_;
    std::shared_ptr<kit::Button> updateTipView_;
    std::map<std::string, std::shared_ptr<kit::TableViewCell>> heightCells_;
    kit::ObserverToken reportToken_;
    kit::ObserverToken activeToken_;
};
