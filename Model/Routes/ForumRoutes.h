#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "api/forum/ATForumModel.h"
#include "api/posts/ATPostsModel.h"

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

// What an opener sets on a post page it made from XQPostsDetailRoute.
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

// One post: a list's record ("postsModel") or its id alone ("postsId"); with showKeyboard the
// reply box opens with the page.
struct XQPostsDetailRoute {
    static constexpr const char* className = "XQPostsDetailViewController";
    std::optional<ATPostsModel> postsModel;
    int64_t postsId = 0;
    bool showKeyboard = false;
    template <class V> void fields(V& v)
    {
        v("postsModel", postsModel);
        v("postsId", postsId);
        v("showKeyboard", showKeyboard);
    }
};

// The first step of a new topic (its title).
struct XQForumPreCreateRoute {
    static constexpr const char* className = "XQForumPreCreateViewController";
    template <class V> void fields(V&) {}
};

// The new-topic form; navgationBarStyle (an XQBarStyle) replaces the form's own bar style.
struct XQForumCreatePostsRoute {
    static constexpr const char* className = "XQForumCreatePostsViewController";
    std::optional<int32_t> navgationBarStyle;
    template <class V> void fields(V& v) { v("navgationBarStyle", navgationBarStyle); }
};

// The search page, on its topics tab or on the tab defaultTabIndex (0 to 3) names.
struct XQSearchTopicRoute {
    static constexpr const char* className = "XQSearchTopicViewController";
    std::optional<int64_t> defaultTabIndex;
    template <class V> void fields(V& v) { v("defaultTabIndex", defaultTabIndex); }
};

// The hottest topics.
struct XQForumHotListRoute {
    static constexpr const char* className = "XQForumHotListController";
    template <class V> void fields(V&) {}
};
