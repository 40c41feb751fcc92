#pragma once

#include <memory>
#include <string>

#include "Controller/Publish/XQFirPostsUploadController.h"
#include "Controller/Publish/XQPublishBaseViewController.h"
#include "Controller/Base/XQPublishCreateForumDelegate.h"

class XQCreateForumStepView;

// "创建话题": the first post of a new topic, written under a header with the steps of creating a
// topic (at "发帖") and " [话题]" plus the name. "发布" needs 1 to 500 characters, then hands the name
// and the post to the first-post upload, which creates both in one request. While that upload runs
// a second "发布" is ignored (no duplicate topics); its end, whatever it is, allows the next one. A
// refusal shows the server's message as a toast and keeps the form; success tells the delegate and
// closes the flow.
class XQPublishCreateForumViewController final : public XQPublishBaseViewController,
                                                 public XQFirPostsUploadControllerDelegate,
                                                 public XQPublishCreateForumDelegating {
public:
    static constexpr size_t kMaxCharacters = 500;
    static constexpr double kHeaderHeight = 130;

    static std::shared_ptr<XQPublishCreateForumViewController> initWithForumTitle(std::string title);

    std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    // The create-topic screen that opened this one by name hears of the success.
    void setPublishCreateForumDelegate(std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate) override
    {
        setDelegate(std::move(delegate));
    }
    const std::string& newForumTitle() const { return newForumTitle_; }
    const std::shared_ptr<XQFirPostsUploadController>& uploadController() const { return uploadController_; }
    bool isUploading() const { return uploading_; }
    const std::shared_ptr<XQCreateForumStepView>& stepView() const { return stepView_; }
    const std::shared_ptr<kit::Label>& topicLabel() const { return topicLabel_; }

    void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                         const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override;
    double scrollHeight() override;
    void firPostsUploadControllerFinish(const std::shared_ptr<ATForumAddResult>& result) override;

protected:
    friend class kit::Creation;
    explicit XQPublishCreateForumViewController(std::string title);
    void viewDidLoad() override;

private:
    void addStepView();

    std::shared_ptr<XQFirPostsUploadController> uploadController_;
    std::string newForumTitle_;
    std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate_;
    std::shared_ptr<XQCreateForumStepView> stepView_;
    std::shared_ptr<kit::Label> topicLabel_;
    bool uploading_ = false;
};
