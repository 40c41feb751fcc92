/*
 * Publishes a post to a topic once the inherited upload pipeline has produced the images' JSON,
 * then passes the outcome to the topic's posts list. The factory copies the topic's id and title,
 * hands over the input and starts the first attempt. Two kinds of reference work together: the
 * function-static list holds the controller strongly while an attempt runs, whereas the request's
 * callbacks hold it weakly and give up if it is gone or a newer run has begun. A successful answer
 * fills the id and text that sharing later reads.
 */
#include "Tools/Compose/XQPostsUploadController.h"

#include "Tools/Share/XQShareViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/posts/ATPostsAddFacade.h"
#include "kit/graphics/Image.h"

#include <algorithm>

namespace {

// The post publishes under way, each kept here from the start of an attempt until it ends.
std::vector<std::shared_ptr<XQPostsUploadController>>& runningPostsUploads()
{
    static std::vector<std::shared_ptr<XQPostsUploadController>> running;
    return running;
}

} // namespace

std::shared_ptr<XQPostsUploadController> XQPostsUploadController::initWithTagImages(
    std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content, std::vector<std::string> atUsers,
    std::vector<ATGoodsModel> goodsArray, const std::shared_ptr<XQPostsUploadOwner>& topController)
{
    // The constructor is private, so std::make_shared could not reach it; a static member can call
    // new itself.
    auto controller = std::shared_ptr<XQPostsUploadController>(new XQPostsUploadController());
    controller->postsListController_ = topController;
    // Without a topic controller the id stays 0 and the title empty, and the publish still starts.
    if (topController) {
        controller->forumId_ = topController->forumId();
        controller->forumTitle_ = topController->forumModel().title;
    }
    controller->prepare(std::move(tagImages), std::move(content), std::move(atUsers), std::move(goodsArray),
                        Entry::leave);
    controller->cell()->setFromTopic(true);
    controller->publish();
    return controller;
}

void XQPostsUploadController::publishToServerWithImagesJson(const std::string& imagesJson, const std::string&,
                                                            const std::string& content, const std::string& goodsJson,
                                                            const std::vector<std::string>& atUsers)
{
    const auto forumId = static_cast<int32_t>(forumId_);
    // The run number is captured with the request. If a newer run is current when the answer
    // arrives, the answer returns before touching the keep-alive entry, which by then serves the
    // newer run.
    const uint64_t run = currentRun();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATPostsAddFacade().addforumId(forumId, goodsJson, imagesJson, content, atUsers,
                                  [weak, run](std::shared_ptr<ATPostsAddResult> result, std::optional<kit::Error>,
                                              std::shared_ptr<const kit::Json>) {
                                      // The cast is sound because the weak pointer was taken from
                                      // this very object; a null lock stays null through it.
                                      auto self = std::static_pointer_cast<XQPostsUploadController>(weak.lock());
                                      if (!self || !self->isCurrentRun(run))
                                          return;
                                      // The attempt ends here; `self` keeps the controller for
                                      // the rest of this answer.
                                      self->stopKeepingAlive();
                                      // A missing result and any status other than 200 both count
                                      // as a refusal; only the latter has a server message to pass
                                      // on.
                                      if (!result || result->status != 200) {
                                          self->publishRefused(result ? std::optional<std::string>(result->msg) : std::nullopt);
                                          return;
                                      }
                                      self->newId_ = result->data.postsId;
                                      self->sharedContent_ = result->data.content;
                                      auto post = std::make_shared<ATPostsModel>(result->data);
                                      // The success steps run later, after the keep-alive entry is
                                      // gone. A weak capture leaves the controller's lifetime to
                                      // whoever still holds it, and a step that finds it released
                                      // does nothing.
                                      std::weak_ptr<XQPostsUploadController> again = self;
                                      self->runSuccessSteps([again, post](bool onlyInsert) {
                                          auto me = again.lock();
                                          if (!me)
                                              return;
                                          // Looked up anew at each step, so a list closed between
                                          // the two calls simply misses the second.
                                          if (auto list = me->postsListController_.lock())
                                              list->removePublish(me, *post, onlyInsert);
                                      });
                                  });
}

void XQPostsUploadController::pipelineStarted()
{
    keepAliveWhileRunning();
}

void XQPostsUploadController::pipelineFailed()
{
    stopKeepingAlive();
}

void XQPostsUploadController::keepAliveWhileRunning()
{
    auto& running = runningPostsUploads();
    auto self = kit::sharedFrom(this);
    // Starting again while already listed must not add a second entry, so one controller appears
    // at most once.
    if (std::find(running.begin(), running.end(), self) == running.end())
        running.push_back(std::move(self));
}

void XQPostsUploadController::stopKeepingAlive()
{
    auto& running = runningPostsUploads();
    // Matches by address and does nothing when there is no entry. It can release the last strong
    // reference, so code that goes on using the object needs its own.
    std::erase_if(running, [this](const std::shared_ptr<XQPostsUploadController>& c) { return c.get() == this; });
}

void XQPostsUploadController::sharePostsToTarget(int64_t target)
{
    // Prefers the open list's present title and falls back to the copy taken at creation. Holding
    // `list` to the end of the method keeps the referenced title alive.
    auto list = postsListController_.lock();
    const std::string& forumTitle = list ? list->forumModel().title : forumTitle_;
    std::string title = "分享 " + forumTitle + " 下的帖子";
    XQShareViewController::sharedInstance()->sharePostsWithTarget(static_cast<XQShareTarget>(target),
                                                                  std::to_string(newId_), title, sharedContent_,
                                                                  kit::Image::named("icon_sharelogo"));
}
