#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/LoginGate/XQLoginFragmentController.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "View/Trends/XQFavUsersCell.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "View/Trends/XQTrendsNewsDoubleListCell.h"
#include "View/Trends/XQTrendsReplyCell.h"
#include "api/trend/ATTrendDetailModel.h"
#include "api/users/ATRecommendModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "ui/XQTableViewController.h"

namespace kit {
class ScrollView;
}

// What the detail page tells its opener; every operation is optional.
class XQTrendsDetailViewControllerDelegate {
public:
    virtual ~XQTrendsDetailViewControllerDelegate() = default;
    // The server confirmed the trend's deletion; the page pops right after.
    virtual void deleteSuccessTrends(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void favStateChagned(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void replyViewPopUp(bool up) { (void)up; }
};

// The page of one trend. Its table has five sections: 0 the trend (the large trend cell in a detail
// variant), 1 the likers row, 2 the hottest replies ("最热评论"), 3 all replies ("全部评论", paged by
// "/trend/detail" 200 at a time, the first page cached under "XQTrendsDetailViewController_<id>"),
// 4 recommended trends two to a row ("推荐", "/trend/moreRecommend" page after page once the replies
// end). The author bar sits in the navigation bar and rises by 44 to show "回到首页" once the
// recommendations reach the top; the reply composer sits at the bottom, under the login box for a
// member who is not logged in.
//
// Likes and lights show at once and are taken back, with the server's message, when the server
// refuses them or the request fails.
class XQTrendsDetailViewController final : public XQTableViewController,
                                           public XQThrendsCellDelegate,
                                           public XQTrendsReplyCellDelegate,
                                           public XQFavUsersCellDelegate,
                                           public XQTrendsDetailRootHeaderViewDelegate,
                                           public XQTrendsNewsDoubleListCellDelegate,
                                           public KQPostReplyViewControllerDelegate,
                                           public XQLoginFragmentControllerDelegate,
                                           public kit::AlertViewDelegate {
public:
    static constexpr double kHeaderShift = 44;
    static constexpr double kHeaderSeconds = 0.25;
    static constexpr int32_t kReplyPageSize = 200;

    static std::shared_ptr<XQTrendsDetailViewController> initWithTrendsModel(std::shared_ptr<ATTrendModel> trend);
    static std::shared_ptr<XQTrendsDetailViewController> initWithTrendsModel(std::shared_ptr<ATTrendModel> trend,
                                                                             bool guest);
    static std::shared_ptr<XQTrendsDetailViewController> initWithTrendsId(int64_t trendId);
    // Registers the page with the screen router ("trendId", or "trend" with an archived model and
    // "guest").
    static void registerScreens();

    int64_t trendsId() const { return trendsId_; }
    const std::shared_ptr<ATTrendModel>& trendsModel() const { return trendsModel_; }
    bool isGuest() const { return isGuest_; }
    const std::shared_ptr<ATTrendDetailModel>& trendsDetailModel() const { return trendsDetailModel_; }
    const std::vector<std::shared_ptr<ATTrendReplyModel>>& hotReplyList() const { return hotReplyList_; }
    std::vector<std::shared_ptr<ATTrendReplyModel>> replyList();
    const std::vector<std::shared_ptr<ATRecommendModel>>& recomUserArry() const { return recomUserArry_; }
    int32_t recomPage() const { return recomPage_; }
    bool recomDoingRequest() const { return recomDoingRequest_; }
    bool showKeyboard() const { return showKeyboard_; }
    void setShowKeyboard(bool value) { showKeyboard_ = value; }
    std::weak_ptr<XQTrendsDetailViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsDetailViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<XQFavUsersCell> favUsersCell();
    std::shared_ptr<KQPostReplyViewController> replyController();
    std::shared_ptr<XQLoginFragmentController> loginFragmentController();
    std::shared_ptr<XQTrendsDetailRootHeaderView> headerView();
    std::shared_ptr<kit::ScrollView> headerScrollView() const { return headerScrollView_; }

    std::string cacheFileName() override;

    // --- Loading -------------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void requestNextPage() override;
    void requestRecommendUsers();
    // A new list of replies: those above the screen are measured before it shows (see
    // measureRepliesAboveScreen).
    void reloadData() override;
    void changeFavUser(bool liked);
    void deleteTrends();

    // --- Table ---------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    // A reply of the full list is measured when it first comes on screen; until then it stands at
    // its height without text, below which a measured reply never falls.
    std::optional<double> estimatedHeightForRowAtIndexPath(kit::TableView& tableView,
                                                           const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // --- XQThrendsCellDelegate -------------------------------------------------------------------------
    void fav(const std::shared_ptr<ATTrendModel>& trend) override;
    void enterMyPage(const ATUsersModel& user) override;
    void enterTagsPage(const ATTagModel& tag) override;
    void enterGoodsDetail(const ATGoodsModel& goods) override;
    void enterClockInMainPage(const ATClockInModel& clockIn) override;
    // --- XQTrendsReplyCellDelegate ---------------------------------------------------------------------
    void deleteReply(const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void trendsReplyCellLighten(XQTrendsReplyCell& cell, const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void replyUser(XQTrendsReplyCell& cell) override;
    bool isOwner() override;
    // --- XQFavUsersCellDelegate, likers list ------------------------------------------------------------
    void enterUserPage(const ATUsersModel& user) override;
    void enterFavList();
    // --- XQTrendsDetailRootHeaderViewDelegate -----------------------------------------------------------
    void deleteTrendsType(int64_t type, int64_t unionId) override;
    void headerViewDidPopToRoot() override;
    // --- kit::AlertViewDelegate: button 1 of a confirmation with the page as delegate deletes the trend.
    void clickedButtonAtIndex(kit::AlertView& alertView, int64_t buttonIndex) override;
    // --- XQTrendsNewsDoubleListCellDelegate -------------------------------------------------------------
    void showTrendsDetail(int64_t trendId) override;
    // --- KQPostReplyViewControllerDelegate --------------------------------------------------------------
    void replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void popUp(bool up) override;
    // --- XQLoginFragmentControllerDelegate --------------------------------------------------------------
    void pushLoginViewController() override;
    void pushTavuLoginController() override;
    void pushRegisterViewController() override;

    void unifiedPushController(const std::shared_ptr<kit::ViewController>& controller);

protected:
    friend class kit::Creation;
    XQTrendsDetailViewController(std::shared_ptr<ATTrendModel> trend, int64_t trendId, bool guest);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupNavigationBar();
    void fillHeader();
    void moveHeader(bool up);
    std::shared_ptr<ATTrendReplyModel> replyAt(const kit::IndexPath& indexPath);
    double replyHeight(const std::shared_ptr<ATTrendReplyModel>& reply);
    double trendHeight();
    enum class KeepShown { offset, rows };
    void measureRepliesAboveScreen(KeepShown keep);

    int64_t trendsId_ = 0;
    std::shared_ptr<ATTrendModel> trendsModel_;
    bool isGuest_ = false;
    std::shared_ptr<ATTrendDetailModel> trendsDetailModel_;
    std::vector<std::shared_ptr<ATTrendReplyModel>> hotReplyList_;
    std::shared_ptr<XQFavUsersCell> favUsersCell_;
    bool showKeyboard_ = false;
    bool recomDoingRequest_ = false;
    std::shared_ptr<KQPostReplyViewController> replyController_;
    std::weak_ptr<XQTrendsDetailViewControllerDelegate> delegate_;
    std::shared_ptr<XQLoginFragmentController> loginFragmentController_;
    std::shared_ptr<XQTrendsDetailRootHeaderView> headerView_;
    std::shared_ptr<kit::ScrollView> headerScrollView_;
    std::vector<std::shared_ptr<ATRecommendModel>> recomUserArry_;
    int32_t recomPage_ = 1;
    bool headerUp_ = false;
    // Every reply before this one in the full list stands at its measured height.
    size_t firstUnmeasured_ = 0;
    bool measuringAbove_ = false;
    kit::ObserverToken reportToken_;
};
