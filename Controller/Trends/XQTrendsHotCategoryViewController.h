#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "View/Base/XQSimpleStyleCell.h"
#include "View/Discover/XQHotForumAndClockInCell.h"
#include "View/Goods/XQHotGoodsCell.h"
#include "View/Trends/XQTrendsHotCategoryCell.h"
#include "View/Trends/XQTrendsNewestListCell.h"
#include "api/client/ATBannerModel.h"
#include "api/trend/ATTrendHotCategoryModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQBannerView.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
}

// The hot page (热门), page 1 of the trends home: one grouped table of five sections from a single
// paged endpoint: banners, hot topics and clock-ins, hot goods two to a row, the first hot category
// three to a row under "最热", and the newest trends three to a row under "最新", the list that pages.
// It keeps the first page in its cache record, refreshes itself on screen after 300 s, slides the
// new-content tip down after a first page that reports new trends, and opens what each element
// names (banner routes 1 to 11, topic types 0 to 3, goods, trends, the swipe container over the
// newest list).
class XQTrendsHotCategoryViewController final : public XQTableViewController,
                                                public XQBannerViewDelegate,
                                                public XQHotForumAndClockInCellDelegate,
                                                public XQHotGoodsCellDelegate,
                                                public XQSimpleStyleCellDelegate,
                                                public XQTrendsHotCategoryCellDelegate,
                                                public XQTrendsNewsListCellDelegate,
                                                public XQTrendsDetailRootViewControllerDelegate {
public:
    static constexpr double kRefreshInterval = 300;

    static std::shared_ptr<XQTrendsHotCategoryViewController> initWithStyle(kit::TableViewStyle style);

    bool isInMainScreen() const { return isInMainScreen_; }
    void setIsInMainScreen(bool value);
    bool doingUpdateTip() const { return doingUpdateTip_; }
    bool isFirstRequestDone() const { return isFirstRequestDone_; }
    const std::string& newestId() const { return newestId_; }
    int32_t newTrendsCount() const { return newTrendsCount_; }
    double bannerHeight() const { return bannerHeight_; }
    const std::vector<ATBannerModel>& bannerArray() const { return bannerArray_; }
    const std::vector<ATTrendHotCategoryModel>& categoryListArray() const { return categoryListArray_; }
    const std::vector<ATGoodsModel>& hotGoodsArray() const { return hotGoodsArray_; }
    const std::shared_ptr<XQTrendCoterieList>& trendModelArray() const { return trendModelArray_; }
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController() const
    {
        return trendsDetailRootViewController_;
    }
    std::shared_ptr<kit::Button> updateTipView();
    std::shared_ptr<XQBannerView> bannerView();

    void updateIfNeed();
    void readCache();
    void setTrendModelArray(const std::vector<kit::Object>& rows);

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void beginRefresh() override {}

    // --- Navigation -------------------------------------------------------------------------------
    void showTopicDetail(int64_t topicId);
    void showTrendsDetailForTrendId(int64_t trendId);
    void showMyPage(int64_t userId);
    void showNews(int64_t newsId);
    void showTrendsDetail(const ATTrendCoterieModel& model) override;
    void showTrendsDetailFromTrendsHotCategoryCell(const ATTrendCoterieModel& model) override;
    std::shared_ptr<XQTrendsDetailRootViewController> createTrendsRootControllerWith(const ATTrendCoterieModel& model);
    void moreHotTrendsTaped();
    void moreHotGoodsTaped();

    void bannerViewTapedBanner(int64_t bannerId, int64_t key, const std::string& val) override;
    void hotForumAndClockInCellEnterForum(const ATTopicHotModel& topic) override;
    void hotForumAndClockInCellEnterClockInMainPage(const ATClockInModel& clockIn) override;
    void hotForumAndClockInCellEnterMoreClockIn() override;
    void goodsViewTaped(const ATGoodsModel& goods) override;
    void simpleViewTaped(int64_t index) override { (void)index; }
    void simpleViewTapedModel(XQSimpleStyleCell& cell, const ATTrendCoterieModel& cateModel) override;
    void requestNextPageFormTrendDetailRootView() override;
    void deleteTrendCoterieType(int64_t type, int64_t unionId) override;
    void scrollToTrend(int64_t index) override;

    // --- Table ------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override
    {
        (void)tableView;
        return 5;
    }
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForFooterInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    explicit XQTrendsHotCategoryViewController(kit::TableViewStyle style);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void push(const std::shared_ptr<kit::ViewController>& screen);
    void showUpdateTip();
    std::shared_ptr<kit::View> headerViewWithTitle(const std::string& title, std::function<void()> action);
    // The newest list and the first category's trends as the rows show them: made once per change
    // of the list and shared by every row (a row shows three of them).
    XQSimpleStyleCell::CateModels newestValues();
    XQSimpleStyleCell::CateModels categoryValues();

    bool isInMainScreen_ = false;
    bool doingUpdateTip_ = false;
    bool isFirstRequestDone_ = false;
    bool isBackFromNewestTopic_ = false;
    bool reloadTrendsDetailRootView_ = false;
    // Set by a successful first page, consumed by the requestFinished that follows it.
    bool firstPageArrived_ = false;
    double bannerMargin_ = 0;
    double bannerHeight_ = 0;
    std::string newestId_;
    int32_t newTrendsCount_ = 0;
    std::vector<ATTrendHotCategoryModel> categoryListArray_;
    XQSimpleStyleCell::CateModels newestValues_;
    size_t newestSourceCount_ = 0;
    XQSimpleStyleCell::CateModels categoryValues_;
    std::vector<ATBannerModel> bannerArray_;
    std::vector<kit::Json> bannerDictArray_;
    std::vector<ATTopicHotModel> hottestTopicArray_;
    std::vector<ATClockInModel> hotClockInArray_;
    std::vector<ATGoodsModel> hotGoodsArray_;
    std::shared_ptr<XQTrendCoterieList> trendModelArray_ = std::make_shared<XQTrendCoterieList>();
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController_;
    std::shared_ptr<XQBannerView> bannerView_;
    std::shared_ptr<kit::View> goodsHeader_, hottestHeader_, newestHeader_, hottestFooter_;
    std::shared_ptr<kit::Button> updateTipView_;
    kit::ObserverToken activeToken_;
};
