/*
 * Accepts a finished post for a topic and passes it to the list that opened the screen. The form
 * itself comes from the base class, and this code adds the title and the publish step. The list is
 * held weakly, so publishing has to lock it again and check that it can still take a post. A
 * failed check shows an alert and returns before anything is dismissed or sent.
 */
#include "Controller/Publish/XQPublishPostsViewController.h"

#include "Controller/Base/XQPublishTargets.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"

std::shared_ptr<XQPublishPostsViewController> XQPublishPostsViewController::initWithForum(
    const ATForumModel& forum, const std::shared_ptr<kit::ViewController>& fromController)
{
    return kit::create<XQPublishPostsViewController>(forum, fromController);
}

XQPublishPostsViewController::XQPublishPostsViewController(ATForumModel forum, std::weak_ptr<kit::ViewController> list)
    : postsListController_(std::move(list)), attendedForum_(std::move(forum))
{}

void XQPublishPostsViewController::viewDidLoad()
{
    XQPublishBaseViewController::viewDidLoad();
    setTitle(attendedForum_.title);
}

void XQPublishPostsViewController::readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images,
                                                   const std::string& content, const std::vector<ATGoodsModel>& goods,
                                                   const std::vector<std::string>& atUsers)
{
    auto refuse = [](const char* title) {
        kit::AlertView::makeWithTitle(std::string(title), std::string(), {}, std::string("确定"))->show();
    };
    // Counts composed characters, not bytes: the two-character text "你好" has length 2, although it
    // takes 6 bytes in UTF-8.
    const size_t length = kit::composedCharacters(content).size();
    if (length == 0) {
        refuse("请添加内容");
        return;
    }
    if (length > kMaxCharacters) {
        refuse("长度不超过500字");
        return;
    }
    // Without its list the post could not be published: the screen stays open and keeps the input.
    auto list = std::dynamic_pointer_cast<XQPostsPublisher>(postsListController_.lock());
    // Null both when the list has been destroyed and when it does not implement XQPostsPublisher.
    if (!list) {
        refuse("发布失败，请重新进入话题");
        return;
    }
    // The locked `list` is a strong reference, so it outlives the dismissal and is still valid for
    // the hand-over.
    controllerDismiss();
    list->publishPosts(images, content, atUsers, goods);
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishPostsTaped");
}
