#pragma once

#include <memory>

struct ATPostsModel;

// What the post page tells its opener (the posts list, a member's topic list).
class XQPostsDetailViewControllerDelegate {
public:
    virtual ~XQPostsDetailViewControllerDelegate() = default;
    // The server confirmed the post's deletion; the page pops right after.
    virtual void postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post) = 0;
};
