#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Model/Routes/ForumRoutes.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "View/Forum/XQPostsContentCell.h"
#include "View/Forum/XQPostsReplyCell.h"
#include "View/Trends/XQFavUsersCell.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "api/posts/ATPostsDetailModel.h"
#include "api/users/ATRecommendModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"

namespace kit {
class ScrollView;
}

// The page of one post of a topic. Its grouped table has five sections: 0 the post in full, 1 the
// members who liked it (60 high, only when there are any), 2 the hottest replies ("最热评论"), 3 all
// replies ("全部评论", paged by "/posts/detail" 200 at a time, never cached), 4 recommendations (kept
// empty). The author bar sits in the navigation bar, the reply composer at the bottom.
//
// A like shows at once and is taken back, with the server's message, when the server refuses it or
// the request fails; so is a light. Deleting a reply or the post waits for the server: a refusal shows
// its message and changes nothing; a deleted post is handed to the delegate and the page pops.
class XQPostsDetailViewController final : public XQTableViewController,
                                          public XQPostsContentCellDelegate,
                                          public XQPostsReplyCellDelegate,
                                          public XQFavUsersCellDelegate,
                                          public XQTrendsDetailRootHeaderViewDelegate,
                                          public KQPostReplyViewControllerDelegate,
                                          public XQPostsDetailDelegateTarget {
public:
    static constexpr int32_t kReplyPageSize = 200;
    static constexpr double kHeaderHeight = 88;

    static std::shared_ptr<XQPostsDetailViewController> initWithPostsModel(std::shared_ptr<ATPostsModel> post,
                                                                           bool showKeyboard);
    static std::shared_ptr<XQPostsDetailViewController> initWithPostsId(int64_t postsId);
    // Registers the page with the screen router: "postsModel" (an archived post) with "showKeyboard",
    // or "postsId".
    static void registerScreens();

    const std::shared_ptr<ATPostsModel>& postsModel() const { return postsModel_; }
    int64_t postsId() const { return postsId_; }
    const std::vector<ATUsersModel>& favUsersList() const { return favUsersList_; }
    const std::vector<std::shared_ptr<ATPostsReplyModel>>& hotReplyArray() const { return hotReplyArray_; }
    const std::vector<std::shared_ptr<ATRecommendModel>>& recommendArray() const { return recommendArray_; }
    std::vector<std::shared_ptr<ATPostsReplyModel>> replyList();
    std::weak_ptr<XQPostsDetailViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPostsDetailViewControllerDelegate> delegate) override { delegate_ = std::move(delegate); }
    bool showKeyboardWhenEnter() const { return showKeyboardWhenEnter_; }
    void setShowKeyboardWhenEnter(bool value) { showKeyboardWhenEnter_ = value; }

    std::shared_ptr<XQTrendsDetailRootHeaderView> headerView();
    std::shared_ptr<KQPostReplyViewController> replyController();
    std::shared_ptr<kit::ScrollView> headerScrollView() const { return headerScrollView_; }

    // --- Loading ---------------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void reportSuccussRespond();

    // --- Table -----------------------------------------------------------------------------------------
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

    // --- XQPostsContentCellDelegate --------------------------------------------------------------------
    void favPosts(const std::shared_ptr<ATPostsModel>& post) override;
    void enterTopic(const ATForumModel& forum) override;
    void enterGoodsDetail(const ATGoodsModel& goods) override;
    // Also XQPostsReplyCellDelegate and XQFavUsersCellDelegate.
    void enterUserPage(const ATUsersModel& user) override;
    // --- XQPostsReplyCellDelegate ----------------------------------------------------------------------
    void postsReplyCellDelete(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void postsReplyCellLighten(XQPostsReplyCell& cell, const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void replyPostsUser(XQPostsReplyCell& cell) override;
    bool isOwner() override;
    // --- KQPostReplyViewControllerDelegate -------------------------------------------------------------
    void replyPostsFinished(const std::shared_ptr<ATPostsReplyModel>& reply) override;
    void popUp(bool up) override { (void)up; }
    // --- XQTrendsDetailRootHeaderViewDelegate ----------------------------------------------------------
    void enterMyPage(const ATUsersModel& user) override;
    void deleteTrendsType(int64_t type, int64_t unionId) override;
    void headerViewDidPopToRoot() override;

protected:
    friend class kit::Creation;
    XQPostsDetailViewController(std::shared_ptr<ATPostsModel> post, int64_t postsId, bool showKeyboard);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The action of its control (taps reach it through the control).
    void backTaped();
    void changeFavUsers(bool liked);
    std::shared_ptr<ATPostsReplyModel> replyAt(const kit::IndexPath& indexPath);
    double replyHeight(const std::shared_ptr<ATPostsReplyModel>& reply);
    double postHeight();
    void push(const std::shared_ptr<kit::ViewController>& controller);

    std::shared_ptr<ATPostsModel> postsModel_;
    int64_t postsId_ = 0;
    std::vector<ATUsersModel> favUsersList_;
    std::vector<std::shared_ptr<ATPostsReplyModel>> hotReplyArray_;
    std::vector<std::shared_ptr<ATRecommendModel>> recommendArray_;
    std::weak_ptr<XQPostsDetailViewControllerDelegate> delegate_;
    bool showKeyboardWhenEnter_ = false;
    std::shared_ptr<XQTrendsDetailRootHeaderView> headerView_;
    std::shared_ptr<KQPostReplyViewController> replyController_;
    std::shared_ptr<kit::ScrollView> headerScrollView_;
    kit::ObserverToken reportToken_;
};
