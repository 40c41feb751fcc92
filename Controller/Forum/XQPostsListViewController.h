#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Base/XQPublishTargets.h"
#include "Model/Routes/ForumRoutes.h"
#include "Tools/Compose/XQPostsUploadController.h"
#include "Tools/Share/XQPublishShareView.h"
#include "View/Forum/XQPostsListCell.h"
#include "View/Base/XQGoodsButtonGroupView.h"
#include "View/Publish/XQPublishCell.h"
#include "api/forum/ATForumModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/posts/ATPostsModel.h"
#include "core/XQTagImageModel.h"
#include "kit/base/NotificationCenter.h"
#include "ui/XQTableViewController.h"


// The list type of a posts list, sent as "type" to the posts list endpoint.
enum class XQPostsListType : int32_t { newPosts = 0, hotPosts = 1 };

// Told of the topic record each first page of a posts list brings.
class XQPostsListViewControllerDelegate {
public:
    virtual ~XQPostsListViewControllerDelegate() = default;
    virtual void setupAndShowExpandView(const ATForumModel& forum) = 0;
};

// The posts of one topic, newest (type 0) or hottest (type 1), paged through "/posts/list" with the
// "lastId" cursor; the first page is cached under "vexor.XQPostsListViewController<forumId><type>",
// so each list shows its own last first page at once. A picture shows when the topic has nothing to
// list (managed only once a first page has been read). Row taps open the post's detail page (the
// login box for a guest), cells open members, the detail with the keyboard and linked goods, all on
// the navigation controller of `topViewController`.
//
// The newest list also publishes: publishPosts makes an upload controller whose progress bar shows
// as a row of section 0 (oldest on top); 2 s after the server accepted the post the post heads the
// posts, 10 s later the row goes. A failed upload stays as a row offering retry and delete.
class XQPostsListViewController final : public XQTableViewController,
                                        public XQPublishCellDelegate,
                                        public XQPublishShareViewDelegate,
                                        public XQPostsListCellDelegate,
                                        public XQGoodsButtonGroupViewDelegate,
                                        public XQPostsDetailViewControllerDelegate,
                                        public XQPostsUploadOwner,
                                        public XQPostsPublisher {
public:
    static constexpr double kUploadRowHeight = 70;
    // The table's bottom inset: navigation bar 64 + the pager's tabs 42 + tab bar 49.
    static constexpr double kBottomInset = 155;
    static constexpr const char* kCachePrefix = "vexor.XQPostsListViewController";

    static std::shared_ptr<XQPostsListViewController> initWithModel(const ATForumModel& model, XQPostsListType type);

    std::weak_ptr<XQPostsListViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPostsListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const ATForumModel& forumModel() const override { return forumModel_; }
    int64_t forumId() const override { return forumId_; }
    XQPostsListType postsListType() const { return postsListType_; }
    bool loadOver() const { return loadOver_; }
    const std::vector<std::shared_ptr<XQPostsUploadController>>& uploadPostsArray() const { return uploadPostsArray_; }
    // The picture shown when there is nothing to list (made on first use, hidden at first).
    std::shared_ptr<kit::View> emptyView();
    // The post at a row of the posts section; none outside it.
    std::shared_ptr<ATPostsModel> postAt(int64_t row);
    // Copies of the listed posts, in order.
    std::vector<ATPostsModel> postsArray();

    std::string cacheFileName() override;
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    // Observer of "reportOK": the toast "举报成功".
    void reportSuccussRespond();
    // Records "back", then goes back as every screen does.
    void tapBackButton() override;

    // Starts publishing a post in this topic and shows its upload row.
    void publishPosts(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
                      std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray) override;
    // Called by the upload controller after success: onlyInsert puts the post at the head of the
    // posts; otherwise the upload row goes.
    void removePublish(const std::shared_ptr<XQPostsUploadController>& controller, const ATPostsModel& model,
                       bool onlyInsert) override;
    // Rebuilds the upload rows (section 0) only.
    void refreshPublishPostsUI();

    // A post deleted on a detail page opened from this list (row tap or comment action): its row goes.
    void postsDetailViewControllerDeletePostsSuccess(const ATPostsModel& posts);
    // XQPostsDetailViewControllerDelegate
    void postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post) override;

    // XQPublishCellDelegate
    void refresh(XQPublishCell& cell) override;
    void deleteCell(XQPublishCell& cell) override;
    void publishCellPopShareView(XQPublishCell& cell) override;
    // XQPublishShareViewDelegate
    void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell) override;
    void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) override;
    // XQPostsListCellDelegate
    void enterMyPage(const ATUsersModel& user) override;
    void enterDetailShowKeyboard(const ATPostsModel& posts) override;
    // XQGoodsButtonGroupViewDelegate
    void goodsButtonGroupViewEnterGoodsDetail(const ATGoodsModel& goods) override;

    // Table
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQPostsListViewController(ATForumModel model, XQPostsListType type);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<XQPostsUploadController> controllerOf(XQPublishCell& cell) const;
    void removeUpload(const std::shared_ptr<XQPostsUploadController>& controller);
    void pushOnTop(const std::shared_ptr<kit::ViewController>& screen);
    // The post page, with this list as its delegate.
    void pushDetail(const ATPostsModel& post, bool showKeyboard);
    void updateEmptyView(size_t uploads, size_t posts);

    std::weak_ptr<XQPostsListViewControllerDelegate> delegate_;
    ATForumModel forumModel_;
    int64_t forumId_ = 0;
    XQPostsListType postsListType_;
    std::shared_ptr<kit::View> emptyView_;
    bool loadOver_ = false;
    std::vector<std::shared_ptr<XQPostsUploadController>> uploadPostsArray_;
    kit::ObserverToken reportToken_;
};
