#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Compose/XQUploadController.h"
#include "Tools/Share/XQPublishShareView.h"
#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "View/Trends/XQTrendsTopicDetailCell.h"
#include "api/trend/ATTopicsModel.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class Image;
class ImageView;
class Label;
} // namespace kit

// The page of one trend topic: a full-width header (the topic's banner, blurred, with title,
// introduction, participation text and an optional link to the topic's activity) over the topic's
// trends, a paged list cached per topic ("XQTrendsTopicDetailViewController_topicId<id>"). It has no
// system navigation bar: the self-drawn bar with the back button, the topic title and "发话题" lies
// over the header and fades in as the list scrolls up. A tapped trend opens the swipe container
// over all loaded trends, held in one live list of type-0 feed records rebuilt in place after every
// answer, so later pages reach the container.
class XQTrendsTopicDetailViewController final : public XQTableViewController,
                                                public XQTrendsTopicDetailCellDelegate,
                                                public XQTrendsDetailRootViewControllerDelegate,
                                                public XQPublishCellDelegate,
                                                public XQPublishShareViewDelegate,
                                                public XQUploadControllerOwner {
public:
    static constexpr int32_t kPageLimit = 20;
    static constexpr double kUploadRowHeight = 70;

    static std::shared_ptr<XQTrendsTopicDetailViewController> initWithTopicModel(const ATTopicsModel& topic);
    static std::shared_ptr<XQTrendsTopicDetailViewController> initWithTopicId(int32_t topicId);
    // Registers the page with the screen router as "XQTrendsTopicDetailViewController" (parameters
    // "topicId", or "topic" with an archived ATTopicsModel).
    static void registerScreens();

    const std::optional<ATTopicsModel>& topicModel() const { return topicModel_; }
    int32_t topicId() const { return topicId_; }
    const std::vector<std::shared_ptr<XQUploadController>>& uploadTrendsArray() const { return uploadTrendsArray_; }
    const std::shared_ptr<XQTrendCoterieList>& trendModelArray() const { return trendModelArray_; }
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController() const
    {
        return trendsDetailRootViewController_;
    }
    bool needHideNavBar() const { return needHideNavBar_; }
    void setNeedHideNavBar(bool value) { needHideNavBar_ = value; }
    double headerHeight() const { return headerHeight_; }

    // --- Header and bar (made on first use) -------------------------------------------------------
    std::shared_ptr<kit::View> headerView();
    std::shared_ptr<kit::ImageView> headerBgImgView();
    std::shared_ptr<kit::Label> titleLabel();
    std::shared_ptr<kit::Label> introLabel();
    std::shared_ptr<kit::Label> countLabel();
    std::shared_ptr<kit::Button> detailButton();
    std::shared_ptr<kit::ImageView> barBgImgView();
    std::shared_ptr<kit::Label> navTitleLabel();
    std::shared_ptr<kit::Button> cameraButton();
    std::shared_ptr<kit::Image> defaultHeaderBgImage();

    void setupHeaderView();
    void setupCustomBar();
    void updateHeaderViewTitles();
    void updateHeadViewBackground();
    void enterActivityDetail();
    void cameraTaped() {}
    void tapBackButton() override;

    // --- Cells and the container ------------------------------------------------------------------
    void fav(ATTrendModel& trend) override;
    void enterMyPage(const ATUsersModel& user) override;
    void trendsTopicDetailCellShowPhotoBrowser() override { needHideNavBar_ = true; }
    void requestNextPageFormTrendDetailRootView() override;
    void deleteTrendCoterieType(int64_t type, int64_t unionId) override;
    void scrollToTrend(int64_t row) override;

    // --- Upload rows ------------------------------------------------------------------------------
    void refresh(XQPublishCell& cell) override;
    void deleteCell(XQPublishCell& cell) override;
    void publishCellPopShareView(XQPublishCell& cell) override;
    void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell) override;
    void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) override;
    void removePublishController(const std::shared_ptr<XQUploadController>& controller, const ATTrendModel& trend,
                                 bool onlyInsert) override;
    void addTrendsModel(const ATTrendModel& trend);
    void refreshPublishTrendsUI();

    // --- Paging -----------------------------------------------------------------------------------
    std::string cacheFileName() override;
    kit::Color refreshControlColor() override { return kit::Color::whiteColor(); }
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // --- Table ------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override
    {
        (void)tableView;
        return 2;
    }
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // The item at a row of section 1, or null outside the list.
    std::shared_ptr<ATTrendDetailReplyModel> itemAt(int64_t row);

protected:
    friend class kit::Creation;
    XQTrendsTopicDetailViewController(std::optional<ATTopicsModel> topic, int32_t topicId);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void rebuildTrendModelArray();
    // A like lives in two copies (the row and its record): copies it rows to records (a like in the
    // list) or records to rows (likes made in the container); 0 means every trend.
    void syncLikes(bool toRecords, int32_t onlyTrendId = 0);
    void placeIntroduction();
    void push(const std::shared_ptr<kit::ViewController>& screen);
    std::shared_ptr<XQUploadController> controllerOf(XQPublishCell& cell) const;
    void removeUpload(const std::shared_ptr<XQUploadController>& controller);

    std::optional<ATTopicsModel> topicModel_;
    int32_t topicId_ = 0;
    bool needHideNavBar_ = false;
    bool reloadTrendsDetailRootView_ = false;
    double headerHeight_ = 0;
    std::vector<std::shared_ptr<XQUploadController>> uploadTrendsArray_;
    std::shared_ptr<XQTrendCoterieList> trendModelArray_ = std::make_shared<XQTrendCoterieList>();
    std::shared_ptr<XQTrendsDetailRootViewController> trendsDetailRootViewController_;
    // Measures rows; never shown.
    std::shared_ptr<XQTrendsTopicDetailCell> heightCell_;

    std::shared_ptr<kit::View> headerView_;
    std::shared_ptr<kit::ImageView> headerBgImgView_;
    std::shared_ptr<kit::Label> titleLabel_, introLabel_, countLabel_, navTitleLabel_;
    std::shared_ptr<kit::Button> detailButton_, cameraButton_;
    std::shared_ptr<kit::ImageView> barBgImgView_;
    std::shared_ptr<kit::Image> defaultHeaderBgImage_;
    std::shared_ptr<kit::BuiltConstraint> introTitleConstraint_;
};
