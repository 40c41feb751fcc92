#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tools/Compose/XQUploadController.h"

struct ATForumAddResult;

// Told how a new topic's publish ended.
class XQFirPostsUploadControllerDelegate {
public:
    virtual ~XQFirPostsUploadControllerDelegate() = default;
    // The "/forum/add" answer, whatever its status; none when the token request or an upload failed.
    virtual void firPostsUploadControllerFinish(const std::shared_ptr<ATForumAddResult>& result) { (void)result; }
};

// Publishes a new topic with its first post ("/forum/add") through the upload pipeline.
class XQFirPostsUploadController final : public XQUploadController {
public:
    static std::shared_ptr<XQFirPostsUploadController> initWithForumTitle(
        std::string forumTitle, std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
        std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
        std::weak_ptr<XQFirPostsUploadControllerDelegate> delegate);

    const std::string& forumTitle() const { return forumTitle_; }

protected:
    void publishToServerWithImagesJson(const std::string& imagesJson, const std::string& videoUrl,
                                       const std::string& content, const std::string& goodsJson,
                                       const std::vector<std::string>& atUsers) override;
    void pipelineFailed() override;

private:
    XQFirPostsUploadController() = default;

    std::weak_ptr<XQFirPostsUploadControllerDelegate> delegate_;
    std::string forumTitle_;
};
