#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/KQPostReplyViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "View/Forum/XQPostsContentCell.h"
#include "View/Forum/XQPostsReplyCell.h"
#include "View/Trends/XQFavUsersCell.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "View/Trends/XQTrendsNewsDoubleListCell.h"
#include "View/Trends/XQTrendsReplyCell.h"
#include "api/posts/ATPostsDetailModel.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "api/trend/ATTrendDetailModel.h"
#include "api/users/ATRecommendModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

// The detail page of one row of the mixed feed: a trend (row codes 0, 1, 2, 6, 7) or a post (any
// other code). The swipe container keeps three of them and retargets each to neighbouring rows
// (`eq` 0, 1, 2 is the page's slot there); a page may also stand alone (`eq` -1).
//
// Its table has five sections: 0 the item, 1 the likers row, 2 the hot replies ("最热评论"), 3 all
// replies ("全部评论", from "/trend/detail" or "/posts/detail", 200 a page), 4 recommendations
// ("推荐", "/trend/moreRecommend" or "/posts/moreRecommend", counted by `recomPage`), which are
// asked for once the replies are exhausted, at once when an item has no reply. Nothing is cached
// on disk. The comment composer sits over the bottom; the author bar (`headView`, screen width x
// 88) belongs to the page but is shown by its host, and slides up by 44 over 0.25 s while the
// recommendations reach the top of the table (the composer hides meanwhile).
//
// Retargeting empties the item's lists, scrolls to the top and loads the new item; an answer that
// still arrives for an earlier item is dropped (and the new item is asked for once the request in
// flight has ended), as is a recommendation page asked for an earlier item. A row lacking the
// object of its kind shows and sends nothing.
//
// Likes show at once in the item and in the likers row and are taken back, with the server's
// message, when the server refuses them or the request fails; so are reply lights.
class XQTrendsBridgePostsViewController final : public XQTableViewController,
                                                public XQFavUsersCellDelegate,
                                                public XQPostsContentCellDelegate,
                                                public XQThrendsCellDelegate,
                                                public XQPostsReplyCellDelegate,
                                                public XQTrendsReplyCellDelegate,
                                                public XQTrendsNewsDoubleListCellDelegate,
                                                public KQPostReplyViewControllerDelegate {
public:
    static constexpr int32_t kReplyPageSize = 200;
    static constexpr double kHeaderHeight = 88;
    static constexpr double kHeaderShift = 44;
    static constexpr double kHeaderSeconds = 0.25;
    static constexpr int64_t kItemSection = 0;
    static constexpr int64_t kLikersSection = 1;
    static constexpr int64_t kHotSection = 2;
    static constexpr int64_t kReplySection = 3;
    static constexpr int64_t kRecommendSection = 4;

    // A page for the swipe container: `eq` -1 and no row until the container retargets it.
    static std::shared_ptr<XQTrendsBridgePostsViewController> init();
    // A page standing alone for one row, loaded when its view loads; with `showKeyboard` the
    // composer starts editing once the page has appeared.
    static std::shared_ptr<XQTrendsBridgePostsViewController> initWithCateModel(
        std::shared_ptr<ATTrendCoterieModel> row, bool showKeyboard);
    ~XQTrendsBridgePostsViewController() override;

    // True for the row codes shown as trends (0, 1, 2, 6, 7); every other code is a post.
    static bool isTrendKind(int64_t type) { return type < 3 || type == 6 || type == 7; }
    bool isTrend() const { return isTrendKind(type_); }

    int64_t eq() const { return eq_; }
    void setEq(int64_t eq) { eq_ = eq; }
    bool showKeyboard() const { return showKeyboard_; }
    void setShowKeyboard(bool value) { showKeyboard_ = value; }
    bool showKeyboardWhenEnter() const { return showKeyboardWhenEnter_; }
    void setShowKeyboardWhenEnter(bool value) { showKeyboardWhenEnter_ = value; }
    // The row shown (null before the first retarget).
    const std::shared_ptr<ATTrendCoterieModel>& item() const { return cateModel_; }
    const std::shared_ptr<ATTrendCoterieModel>& cateModel() const { return cateModel_; }
    int64_t unionId() const { return unionId_; }
    int64_t type() const { return type_; }
    const std::shared_ptr<ATTrendModel>& trendsModel() const { return trendsModel_; }
    const std::shared_ptr<ATPostsModel>& postsModel() const { return postsModel_; }
    const std::vector<ATUsersModel>& favUsersList() const { return favUsersList_; }
    const std::vector<std::shared_ptr<ATPostsReplyModel>>& postsHotReplyArray() const { return postsHotReplyArray_; }
    const std::vector<std::shared_ptr<ATTrendReplyModel>>& trendsHotReplyArray() const { return trendsHotReplyArray_; }
    const std::vector<std::shared_ptr<ATRecommendModel>>& recommendArray() const { return recommendArray_; }
    bool recomDoingRequest() const { return recomDoingRequest_; }
    int32_t recomPage() const { return recomPage_; }

    // Reuse identifiers of the table's cells and keys of the measuring cells.
    static constexpr const char* postsContentCellIdentifier = "XQPostsContentCell";
    static constexpr const char* trendsImageCellIdentifier = "XQThrendsImageDetailCell";
    static constexpr const char* trendsVideoCellIdentifier = "XQThrendsVideoDetailCell";
    static constexpr const char* favUsersCellIdentifier = "XQFavUsersCell";
    static constexpr const char* postsReplyCellIdentifier = "XQPostsReplyCell";
    static constexpr const char* trendsReplyCellIdentifier = "XQTrendsReplyCell";
    static constexpr const char* recomForumCellIdentifier = "XQPostsRecommendForumCell";
    static constexpr const char* recomTrendsCellIdentifier = "XQPostsRecommendTrendsCell";
    static constexpr const char* postsContentCellForHeight = "XQPostsContentCellForHeight";
    // A short-video trend (type 1) is measured under the picture key and a picture trend under the
    // video key; each key's cell has the variant of the trends measured under it.
    static constexpr const char* trendsImageCellHeightIdentifier = "XQTrendsImageDetailCellForHeight";
    static constexpr const char* trendsVideoCellHeightIdentifier = "XQThrendsVideoDetailCellForHeight";
    static constexpr const char* postsReplyCellForHeight = "XQPostsReplyCellForHeight";
    static constexpr const char* trendsReplyCellForHeight = "XQTrendsReplyCellForHeight";
    static constexpr const char* forumCellForHeight = "XQForumMainTableViewCell";

    std::shared_ptr<KQPostReplyViewController> replyController();
    std::shared_ptr<XQTrendsDetailRootHeaderView> headView();
    void setHeadView(std::shared_ptr<XQTrendsDetailRootHeaderView> view) { headView_ = std::move(view); }
    // The host hears of the composer rising (the container stops swiping meanwhile) and of the
    // item's likes (copied onto the host list's record of the trend).
    void setDetailDelegate(std::weak_ptr<XQTrendsDetailViewControllerDelegate> delegate)
    {
        detailDelegate_ = std::move(delegate);
    }

    // Shows another row and loads it.
    void setTrendModel(const std::shared_ptr<ATTrendCoterieModel>& row);
    // Takes the row's ids and fills the author bar, loading nothing.
    void updateWithTrendsModel(const std::shared_ptr<ATTrendCoterieModel>& row);
    // Pushes on the page's own navigation stack when it stands alone, else on its host's.
    void quickPushWithController(const std::shared_ptr<kit::ViewController>& controller);
    void reportSuccussRespond();

    // --- Loading ---------------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void requestNextPage() override;
    void requestRecommend();

    // --- Table -----------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // --- Item cells ------------------------------------------------------------------------------------
    void fav(const std::shared_ptr<ATTrendModel>& trend) override;
    void favPosts(const std::shared_ptr<ATPostsModel>& post) override;
    void enterTopic(const ATForumModel& forum) override;
    void enterGoodsDetail(const ATGoodsModel& goods) override;
    void enterMyPage(const ATUsersModel& user) override;
    void enterUserPage(const ATUsersModel& user) override;
    void enterTagsPage(const ATTagModel& tag) override;
    void enterClockInMainPage(const ATClockInModel& clockIn) override;
    void showKeyboard(const std::shared_ptr<ATTrendModel>& trend) override { (void)trend; }
    void deleteTrends(const std::shared_ptr<ATTrendModel>& trend) override { (void)trend; }
    // --- Reply cells -----------------------------------------------------------------------------------
    void deleteReply(const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void deletePostsReply(const std::shared_ptr<ATPostsReplyModel>& reply);
    void postsReplyCellDelete(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void postsReplyCellLighten(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void replyPostsUser(XQPostsReplyCell& cell) override;
    void trendsReplyCellLighten(XQTrendsReplyCell& cell, const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void lightPostsReply(const std::shared_ptr<ATPostsReplyModel>& reply);
    void replyUser(XQTrendsReplyCell& cell) override;
    // The reply button of a reply's cell: as a tap on its row.
    void replyToCell(kit::TableViewCell& cell);
    bool isOwner() override;
    // --- Recommendations, composer ---------------------------------------------------------------------
    void showTrendsDetail(int64_t trendId) override;
    void replyTrendsFinished(const std::shared_ptr<ATTrendReplyModel>& reply) override;
    void replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void popUp(bool up) override;

    // Public: the swipe container sends it again to each of its pages after a swipe re-centres them.
    void viewWillAppear(bool animated) override;

protected:
    friend class kit::Creation;
    XQTrendsBridgePostsViewController(std::shared_ptr<ATTrendCoterieModel> row, bool showKeyboardWhenEnter);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The row carries the object of its kind (a trend or post with its id).
    static bool rowHasItem(const ATTrendCoterieModel& row);
    bool hasItem() const { return isTrend() ? trendsModel_ != nullptr : postsModel_ != nullptr; }
    int64_t itemFav() const;
    void takeIds(const ATTrendCoterieModel& row);
    void fillTemporaryHeader();
    void appendReply(kit::Object reply);
    void moveHeader(bool up);
    void updateFavUsers(bool liked);
    void rollBackFav(bool liked);
    void deleteReplyAnswered(bool accepted, const std::string& message);
    kit::Object replyAt(const kit::IndexPath& indexPath);
    double trendHeight();
    double postHeight();
    double replyHeight(const kit::Object& reply);
    double recommendHeight(ATRecommendModel& row);

    int64_t eq_ = -1;
    bool showKeyboard_ = false;
    std::shared_ptr<ATTrendCoterieModel> cateModel_;
    int64_t unionId_ = 0;
    int64_t type_ = 0;
    std::shared_ptr<ATPostsModel> postsModel_;
    std::shared_ptr<ATTrendModel> trendsModel_;
    std::vector<ATUsersModel> favUsersList_;
    std::vector<std::shared_ptr<ATPostsReplyModel>> postsHotReplyArray_;
    std::vector<std::shared_ptr<ATTrendReplyModel>> trendsHotReplyArray_;
    std::vector<std::shared_ptr<ATRecommendModel>> recommendArray_;
    bool showKeyboardWhenEnter_ = false;
    bool recomDoingRequest_ = false;
    int32_t recomPage_ = 1;
    // Bumped by every retarget: a recommendation answer of an earlier item is dropped.
    uint64_t itemSerial_ = 0;
    // A first page was in flight when the page was retargeted: the new item is asked for as soon
    // as that request has ended.
    bool reloadWhenIdle_ = false;
    bool headerUp_ = false;
    std::shared_ptr<KQPostReplyViewController> replyController_;
    std::shared_ptr<XQTrendsDetailRootHeaderView> headView_;
    std::weak_ptr<XQTrendsDetailViewControllerDelegate> detailDelegate_;
    kit::ObserverToken reportToken_;
};
