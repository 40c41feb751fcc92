#pragma once

#include <cstdint>
#include <memory>

#include "api/forum/ATForumModel.h"

struct ATPostsModel;

namespace kit {
class ViewController;
}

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

// The topics page a home hosts as one of its pages ("XQForumMainViewController").
struct XQForumTopicsPageRoute {
    static constexpr const char* className = "XQForumMainViewController";
    template <class V> void fields(V&) {}
};

// What the hosting home sets on the topics page it made by name: the screen whose navigation
// controller the page's list opens screens on (set before the page's view loads), and whether the
// page is the one on show.
class XQForumTopicsPage {
public:
    virtual ~XQForumTopicsPage() = default;
    virtual void setTopViewController(const std::shared_ptr<kit::ViewController>& top) = 0;
    virtual bool isInMainScreen() const = 0;
    virtual void setIsInMainScreen(bool value) = 0;
    virtual bool scrollToTop() const = 0;
    virtual void setScrollToTop(bool value) = 0;
};
