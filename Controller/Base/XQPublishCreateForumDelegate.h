#pragma once

#include <memory>

// Told by the publish screen of a new topic (reached through the screen router as
// "XQPublishCreateForumViewController" with {"forumTitle": title}) once the new topic with its first
// post was accepted (status 200); the screen then dismisses its navigation controller.
class XQPublishCreateForumViewControllerDelegate {
public:
    virtual ~XQPublishCreateForumViewControllerDelegate() = default;
    virtual void publishCreateForumViewControllerDidSucceed() = 0;
};

// What that publish screen offers its opener: the weakly held delegate.
class XQPublishCreateForumDelegating {
public:
    virtual ~XQPublishCreateForumDelegating() = default;
    virtual void setPublishCreateForumDelegate(std::weak_ptr<XQPublishCreateForumViewControllerDelegate> delegate) = 0;
};
