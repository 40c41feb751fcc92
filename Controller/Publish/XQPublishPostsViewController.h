#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controller/Publish/XQPublishBaseViewController.h"
#include "api/forum/ATForumModel.h"

// The screen on which a member writes a post in one topic: the common publish form titled with the
// topic's title. Publishing needs 1 to 500 user-perceived characters (spaces count, nothing is
// trimmed; pictures are optional); the screen then closes and hands the post to the topic's newest
// posts list, which uploads it and shows its progress, and posts "kNotificationPublishPostsTaped".
// When that list is gone the screen stays open with the member's input, so nothing is lost.
class XQPublishPostsViewController final : public XQPublishBaseViewController {
public:
    static constexpr size_t kMaxCharacters = 500;

    // `fromController`: the list that will publish the post (held weakly).
    static std::shared_ptr<XQPublishPostsViewController> initWithForum(
        const ATForumModel& forum, const std::shared_ptr<kit::ViewController>& fromController);

    std::shared_ptr<kit::ViewController> postsListController() const { return postsListController_.lock(); }
    const ATForumModel& attendedForum() const { return attendedForum_; }

    void readyForPublish(const std::vector<std::shared_ptr<XQTagImageModel>>& images, const std::string& content,
                         const std::vector<ATGoodsModel>& goods, const std::vector<std::string>& atUsers) override;

protected:
    friend class kit::Creation;
    XQPublishPostsViewController(ATForumModel forum, std::weak_ptr<kit::ViewController> list);
    void viewDidLoad() override;

private:
    std::weak_ptr<kit::ViewController> postsListController_;
    ATForumModel attendedForum_;
};
