/*
 * Publishes a new topic together with its first post and tells a weakly held delegate how it
 * ended. The factory stores the topic title, prepares the content and starts the pipeline before
 * returning. The title stays in forumTitle_ until the pipeline has the images JSON ready and the
 * request is made.
 */
#include "Controller/Publish/XQFirPostsUploadController.h"

#include "api/forum/ATForumAddFacade.h"

std::shared_ptr<XQFirPostsUploadController> XQFirPostsUploadController::initWithForumTitle(
    std::string forumTitle, std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
    std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray,
    std::weak_ptr<XQFirPostsUploadControllerDelegate> delegate)
{
    auto controller = std::shared_ptr<XQFirPostsUploadController>(new XQFirPostsUploadController());
    // Title and delegate have to be in place before publish(), because the request and the failure
    // path read them.
    controller->forumTitle_ = std::move(forumTitle);
    controller->delegate_ = std::move(delegate);
    controller->prepare(std::move(tagImages), std::move(content), std::move(atUsers), std::move(goodsArray),
                        Entry::leave);
    controller->publish();
    return controller;
}

void XQFirPostsUploadController::publishToServerWithImagesJson(const std::string& imagesJson, const std::string&,
                                                               const std::string& content, const std::string& goodsJson,
                                                               const std::vector<std::string>& atUsers)
{
    const uint64_t run = currentRun();
    // The request holds the controller weakly, so a pending answer does not keep it alive; if it
    // has been freed, the delegate is not called.
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATForumAddFacade().addgoods(goodsJson, imagesJson, content, forumTitle_, atUsers,
                                [weak, run](std::shared_ptr<ATForumAddResult> result, std::optional<kit::Error>,
                                            std::shared_ptr<const kit::Json>) {
                                    auto self = std::static_pointer_cast<XQFirPostsUploadController>(weak.lock());
                                    // The run number was taken when the request was made, so a
                                    // late answer from an earlier run cannot be reported as the
                                    // result of a newer one.
                                    if (!self || !self->isCurrentRun(run))
                                        return;
                                    if (auto delegate = self->delegate_.lock())
                                        delegate->firPostsUploadControllerFinish(result);
                                });
}

void XQFirPostsUploadController::pipelineFailed()
{
    // Reports a failure ahead of the request as a null result, so the delegate needs just one
    // method for both endings.
    if (auto delegate = delegate_.lock())
        delegate->firPostsUploadControllerFinish(nullptr);
}
