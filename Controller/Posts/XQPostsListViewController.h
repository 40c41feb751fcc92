#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controller/Share/XQPublishShareView.h"
#include "View/Publish/XQPublishCell.h"
#include "api/forum/ATForumModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/posts/ATPostsModel.h"
#include "core/XQTagImageModel.h"
#include "ui/XQViewController.h"

class XQPostsUploadController;

// The posts list of one topic, in its least form: it keeps the running post uploads with their
// rows stacked at its top (newest on top), inserts each published post at the head of its posts and
// answers the rows' retry, delete and share. The list of the topic's posts itself comes with the
// posts screens.
class XQPostsListViewController final : public XQViewController,
                                        public XQPublishCellDelegate,
                                        public XQPublishShareViewDelegate {
public:
    static std::shared_ptr<XQPostsListViewController> initWithForum(const ATForumModel& forum);

    const ATForumModel& forumModel() const { return forumModel_; }
    void setForumModel(const ATForumModel& forum) { forumModel_ = forum; }
    const std::vector<ATPostsModel>& postsArray() const { return postsArray_; }
    const std::vector<std::shared_ptr<XQPostsUploadController>>& uploadPostsArray() const { return uploads_; }

    // Starts publishing a post in this topic and shows its row.
    void publishPosts(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
                      std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray);
    // onlyInsert: the post goes to the head of the list; else the row goes and the upload is dropped.
    void removePublish(const std::shared_ptr<XQPostsUploadController>& controller, const ATPostsModel& model,
                       bool onlyInsert);

    // XQPublishCellDelegate
    void refresh(XQPublishCell& cell) override;
    void deleteCell(XQPublishCell& cell) override;
    void publishCellPopShareView(XQPublishCell& cell) override;
    // XQPublishShareViewDelegate
    void publishShareViewToTarget(XQShareTarget target, const std::shared_ptr<XQPublishCell>& cell) override;
    void publishShareViewHide(const std::shared_ptr<XQPublishCell>& cell) override;

protected:
    friend class kit::Creation;
    explicit XQPostsListViewController(ATForumModel forum) : forumModel_(std::move(forum)) {}
    void viewDidLoad() override;

private:
    std::shared_ptr<XQPostsUploadController> controllerOf(XQPublishCell& cell) const;
    void removeUpload(const std::shared_ptr<XQPostsUploadController>& controller);
    void layoutUploadRows();

    ATForumModel forumModel_;
    std::vector<ATPostsModel> postsArray_;
    std::vector<std::shared_ptr<XQPostsUploadController>> uploads_;
};
