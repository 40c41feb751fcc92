#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/XQUploadController.h"
#include "api/forum/ATForumModel.h"
#include "api/posts/ATPostsModel.h"

class XQPostsUploadController;

// The topic's posts list that keeps running post publishes and shows their rows: the topic they go
// to, and after a successful publish told twice, 2 s later with onlyInsert true (the post heads the
// posts), 10 s after that with false (the row goes).
class XQPostsUploadOwner {
public:
    virtual ~XQPostsUploadOwner() = default;
    virtual const ATForumModel& forumModel() const = 0;
    virtual int64_t forumId() const = 0;
    virtual void removePublish(const std::shared_ptr<XQPostsUploadController>& controller, const ATPostsModel& model,
                               bool onlyInsert) = 0;
};

// Publishes a post in a topic through the upload pipeline ("/posts/add"); the topic's posts list
// keeps it and shows its row, inserts the post 2 s after success and drops the row 10 s later.
// While an attempt runs (from its token request until the publish answer, a refusal or a failed
// upload) the controller also keeps itself alive, so closing the topic page does not end a
// publish that is under way; the topic id and title are taken when it is made for the same reason.
class XQPostsUploadController final : public XQUploadController {
public:
    static std::shared_ptr<XQPostsUploadController> initWithTagImages(
        std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content, std::vector<std::string> atUsers,
        std::vector<ATGoodsModel> goodsArray, const std::shared_ptr<XQPostsUploadOwner>& topController);

    // Shares the published post (the server's copy of its text) to target 1 to 4.
    void sharePostsToTarget(int64_t target);

    int32_t newId() const { return newId_; }
    const std::string& sharedContent() const { return sharedContent_; }
    std::shared_ptr<XQPostsUploadOwner> postsListController() const { return postsListController_.lock(); }

protected:
    void pipelineStarted() override;
    void pipelineFailed() override;
    void publishToServerWithImagesJson(const std::string& imagesJson, const std::string& videoUrl,
                                       const std::string& content, const std::string& goodsJson,
                                       const std::vector<std::string>& atUsers) override;

private:
    XQPostsUploadController() = default;
    // Joins / leaves the process-wide set of running post publishes (main thread only).
    void keepAliveWhileRunning();
    void stopKeepingAlive();

    std::weak_ptr<XQPostsUploadOwner> postsListController_;
    int64_t forumId_ = 0;
    std::string forumTitle_;
    int32_t newId_ = 0;
    std::string sharedContent_;
};
