#pragma once

#include <cstdint>
#include <memory>

#include "api/forum/ATForumModel.h"

struct ATPostsModel;

// The forum screens other features open (core/ScreenRouter.h), with what their openers hand in.

// What the post page tells its opener (the posts list, a member's topic list).
class XQPostsDetailViewControllerDelegate {
public:
    virtual ~XQPostsDetailViewControllerDelegate() = default;
    // The server confirmed the post's deletion; the page pops right after.
    virtual void postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post) = 0;
};

// What an opener sets on a post page it made by name ("XQPostsDetailViewController").
class XQPostsDetailDelegateTarget {
public:
    virtual ~XQPostsDetailDelegateTarget() = default;
    virtual void setDelegate(std::weak_ptr<XQPostsDetailViewControllerDelegate> delegate) = 0;
};

// A topic's page: its record ("model") or its id alone ("forumId").
struct XQForumTopicRoute {
    static constexpr const char* className = "XQPostsWarpViewController";
    ATForumModel model;
    int64_t forumId = 0;
    template <class V> void fields(V& v)
    {
        v("model", model);
        v("forumId", forumId);
    }
};
