/*
 * Publishes a post to a topic and, once accepted, hands it to the topic's post list. The factory
 * starts the run; publishToServerWithImagesJson sends the request and sorts the answer into
 * publishRefused or runSuccessSteps. The success path also stores the new post's id and content,
 * which sharePostsToTarget uses later, so sharing makes sense only after an accepted publish. The
 * list is held weakly throughout and looked up again at each use.
 */
#include "Controller/Publish/XQPostsUploadController.h"

#include "Controller/Forum/XQPostsListViewController.h"
#include "Controller/Share/XQShareViewController.h"
#include "View/Publish/XQPublishCell.h"
#include "api/posts/ATPostsAddFacade.h"
#include "kit/graphics/Image.h"

std::shared_ptr<XQPostsUploadController> XQPostsUploadController::initWithTagImages(
    std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content, std::vector<std::string> atUsers,
    std::vector<ATGoodsModel> goodsArray, const std::shared_ptr<XQPostsListViewController>& topController)
{
    auto controller = std::shared_ptr<XQPostsUploadController>(new XQPostsUploadController());
    // Set before publish(), because the request takes the topic id from this list.
    controller->postsListController_ = topController;
    controller->prepare(std::move(tagImages), std::move(content), std::move(atUsers), std::move(goodsArray),
                        Entry::leave);
    // Marks the row as coming from a topic before the run starts.
    controller->cell()->setFromTopic(true);
    controller->publish();
    return controller;
}

void XQPostsUploadController::publishToServerWithImagesJson(const std::string& imagesJson, const std::string&,
                                                            const std::string& content, const std::string& goodsJson,
                                                            const std::vector<std::string>& atUsers)
{
    // The topic id is read when the request is made, not when the controller is created.
    auto list = postsListController_.lock();
    int32_t forumId = list ? static_cast<int32_t>(list->forumId()) : 0;
    const uint64_t run = currentRun();
    std::weak_ptr<XQUploadController> weak = weak_from_this();
    ATPostsAddFacade().addforumId(forumId, goodsJson, imagesJson, content, atUsers,
                                  [weak, run](std::shared_ptr<ATPostsAddResult> result, std::optional<kit::Error>,
                                              std::shared_ptr<const kit::Json>) {
                                      auto self = std::static_pointer_cast<XQPostsUploadController>(weak.lock());
                                      // Drops the answer when the controller is gone or has moved
                                      // on to another run.
                                      if (!self || !self->isCurrentRun(run))
                                          return;
                                      if (!result || result->status != 200) {
                                          // A missing answer and a status other than 200 take the
                                          // same path; with no answer the message is empty.
                                          self->publishRefused(result ? result->msg : std::string());
                                          return;
                                      }
                                      // Stored ahead of the success steps, so the id and content
                                      // are ready if sharing happens during them.
                                      self->newId_ = result->data.postsId;
                                      self->sharedContent_ = result->data.content;
                                      // A shared copy of the post, which the callback below can
                                      // keep after the answer itself has been released.
                                      auto post = std::make_shared<ATPostsModel>(result->data);
                                      // The callback is given to the controller itself, so a
                                      // strong capture could make the controller keep itself
                                      // alive.
                                      std::weak_ptr<XQPostsUploadController> again = self;
                                      self->runSuccessSteps([again, post](bool onlyInsert) {
                                          auto me = again.lock();
                                          if (!me)
                                              return;
                                          // The list may have been closed since the request; the
                                          // post is then on the server but no list is updated.
                                          if (auto list = me->postsListController_.lock())
                                              list->removePublish(me, *post, onlyInsert);
                                      });
                                  });
}

void XQPostsUploadController::sharePostsToTarget(int64_t target)
{
    auto list = postsListController_.lock();
    // For a topic titled "A" this gives "分享 A 下的帖子"; when the list is gone the title part is
    // empty.
    std::string title = "分享 " + (list ? list->forumModel().title : std::string()) + " 下的帖子";
    // `target` is cast without a check, so it must be the number of an existing XQShareTarget
    // value.
    XQShareViewController::sharedInstance()->sharePostsWithTarget(static_cast<XQShareTarget>(target),
                                                                  std::to_string(newId_), title, sharedContent_,
                                                                  kit::Image::named("icon_sharelogo"));
}
